' If, ElseIf, Else and one-line forms
x = 5
If x > 3 Then
  Print "big"
ElseIf x > 1 Then
  Print "medium"
Else
  Print "small"
End If
If x = 1 Then Print "one" Else Print "not one" End If
y = 0
If y Then
  Print "never"
End If
Print x; " "; y
