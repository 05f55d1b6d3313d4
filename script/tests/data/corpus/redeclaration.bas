' A procedure declared first must keep its parameter types
Declare Sub Work(a As Long)
Sub Work(a As String)
End Sub
Sub Outer()
  Sub Inner()
  End Sub
End Sub
