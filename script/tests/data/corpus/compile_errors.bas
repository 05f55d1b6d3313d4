' Errors that do not stop the compilation are all reported
Dim a
Dim a
y = undefinedName + 1
GoTo Nowhere
Const K = 5
K = 6
Exit For
Sub TwoArgs(p, q)
End Sub
TwoArgs(1, 2, 3)
v = TwoArgs(1, 2)
Dim n
Dim arr(n)
Print 1 / 0
Dim big(1,1,1,1,1,1,1,1,1,1,1)
x = NoSuchFunction(1, 2)
NoSuchSub(3)
