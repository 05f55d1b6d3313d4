Dim t As Date
On Error GoTo Bad
t = "not a date"
Print "no"
End
Bad:
Print "type mismatch handled"
