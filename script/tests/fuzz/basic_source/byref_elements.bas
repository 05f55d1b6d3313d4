' An array element passed ByRef is the caller's cell; while it is lent, the
' array can be neither resized nor erased
Dim a(3)
Sub Bump(ByRef x)
  x = x + 1
  Print "inside"; a(1)
End Sub
Sub Grow(ByRef x)
  ReDim a(10)
  x = "changed"
End Sub
Sub Wipe(ByRef x)
  Erase a
End Sub
Dim v
Sub Replace(ByRef x)
  v = "plain"  ' the array goes, but the lent cell stays valid until the call ends
  x = 7
  Print x; " "; v
End Sub
ReDim v(2)
Replace(v(1))
Print v
a(1) = 10
Bump(a(1))
Print a(1)
On Error Resume Next
Grow(a(2))
Print Err; " "; a(2)
a(3) = "last"
Print a(3)
On Error GoTo 0
ReDim a(5)
a(5) = "grown"
Print a(5)
Wipe(a(1))
Print "not reached"
