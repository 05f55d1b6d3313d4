Sub Fails()
  Error 57
End Sub
Print "before"
Fails()
