' Narrowing that does not fit raises Overflow instead of wrapping
Dim y As Byte, i As Integer
On Error GoTo Bad
y = 300
Print "not here"
Back:
On Error GoTo Bad2
i = 70000
Print "not here either"
End
Bad:
Print "byte overflow handled"
Resume Back
Bad2:
Print "integer overflow handled"
