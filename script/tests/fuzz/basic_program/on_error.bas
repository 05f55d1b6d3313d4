' On Error GoTo with Resume Next, Resume label, and On Error Resume Next
On Error GoTo Handler
d = 0
x = 1 / d
Print "after division"
On Error Resume Next
y = 10 Mod d
Print "resumed"
On Error GoTo 0
On Error GoTo Second
Error 13
Print "skipped"
Continue:
Print "continued"
Sub Inner()
  z = 1 \ d
  Print "inner not reached"
End Sub
On Error Resume Next
Inner()
Print "caller goes on"
End
Handler:
Print "handled division"
Resume Next
Second:
Print "handled 13"
Resume Continue
