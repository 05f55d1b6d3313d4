Sub Hello()
  Print "hi"
End Sub
Hello
Print "unreached"
