' Exit Function, GoSub inside a procedure, a ByRef array element shared,
' typed parameters converting their arguments
Function Pick(n)
  Pick = "small"
  If n > 10 Then
    Pick = "big"
    Exit Function
  End If
  GoSub Tag
  Exit Function
Tag:
  Pick = Pick & "!"
  Return
End Function
Sub Inc(ByRef v)
  v = v + 1
End Sub
Function Half(x As Integer) As Double
  Half = x / 2
End Function
Print Pick(50); " "; Pick(1)
Dim a(2)
a(1) = 5
Inc(a(1))
Print a(1)
n = 7
Inc(n)
Print n
Print Half(3.6)
