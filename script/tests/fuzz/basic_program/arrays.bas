' Fixed arrays, ReDim, ReDim Preserve and multi-dimensional arrays
Dim a(4) As Integer
For i = 0 To 4
  a(i) = i * i
Next
Print a(0); a(2); a(4)
Dim b()
ReDim b(2)
b(0) = "x"
b(1) = "y"
b(2) = "z"
ReDim Preserve b(4)
b(4) = "w"
Print b(0) & b(1) & b(2) & "[" & b(3) & "]" & b(4)
ReDim b(1)
Print "[" & b(0) & "]"
Dim m(2, 3) As Long
For i = 0 To 2
  For j = 0 To 3
    m(i, j) = i * 10 + j
  Next
Next
Print m(2, 3); " "; m(1, 2)
Dim s(2) As String * 3
s(0) = "abcdef"
s(1) = "x"
Print "[" & s(0) & "][" & s(1) & "]"
Erase a
Print a(2)
