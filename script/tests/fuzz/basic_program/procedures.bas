' Sub and Function with ByRef and ByVal parameters, defaults and recursion
Sub Bump(ByRef a, ByVal b)
  a = a + 1
  b = b + 1
End Sub

Function Twice(x As Long) As Long
  Twice = x * 2
End Function

Function Fact(n As Long) As Long
  If n <= 1 Then
    Fact = 1
  Else
    Fact = n * Fact(n - 1)
  End If
End Function

Function Greet(who As String, Optional_ As String = "Hello") As String
  Greet = Optional_ & ", " & who
End Function

Sub Early(n)
  If n > 0 Then
    Exit Sub
  End If
  Print "not reached for positive"
End Sub

p = 1
q = 1
Bump(p, q)
Print p; " "; q
Print Twice(21)
Print Fact(10)
Print Greet("World")
Print Greet("You", "Bye")
Early(3)
Early(-1)
Call Bump(p, 0)
Print p
