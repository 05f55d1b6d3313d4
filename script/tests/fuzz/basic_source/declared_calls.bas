Declare Function Half(n As Double) As Double
Declare Function Twice(n As Long) As Long
Declare Sub Bump(ByRef n As Long)
Declare Sub Greet(who As String, times As Integer = 2)
Declare Function IsEven(n As Long) As Boolean
Declare Function IsOdd(n As Long) As Boolean
Dim x As Long
x = 4
Bump(x)
Print Twice(x); Half(3); IsEven(x)
Call Greet("Ann")
Function Twice(n As Long) As Long
  Twice = n * 2
End Function
Sub Bump(ByRef n As Long)
  n = n + 1
End Sub
Sub Greet(who As String, times As Integer = 2)
  Dim i
  For i = 1 To times
    Print who
  Next
End Sub
Function Half(n As Double) As Double
  Half = n / 2
End Function
Function IsEven(n As Long) As Boolean
  If n = 0 Then
    IsEven = True
  Else
    IsEven = IsOdd(n - 1)
  End If
End Function
Function IsOdd(n As Long) As Boolean
  If n = 0 Then IsOdd = False Else IsOdd = IsEven(n - 1)
End Function
