On Error Resume Next
Print Shell("true", 1)
Kill "*"
Open "x.txt" For Output As #1
MkDir "made"
ChDir "/"
x = LoadLibrary("libc.so.6")
Sleep 100
Print Err, MsgBox("m"), InputBox("p")
Do
Loop
