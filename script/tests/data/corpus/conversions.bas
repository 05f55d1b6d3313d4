' Typed variables convert what is assigned to them
Dim i As Integer, l As Long, d As Double, s As String, b As Boolean, y As Byte, f As Single
i = 2.5
Print i
i = 3.5
Print i
i = "  -42abc"
Print i
l = True
Print l
s = 3.25
Print s
s = True
Print s
d = "1.5e3"
Print d
b = "7"
Print b
y = 200
yy = y + y
Print yy
f = 1 / 3
Print f
d = 1 / 3
Print d
Print 7 \ 2; " "; 7.5 \ 2; " "; 2 ^ 10; " "; -2 ^ 2
Print "12" + 3; " "; "abc" + 3; " "; 3 + "abc"
Print 30000 + 30000
Print True And 5; " "; True Or 5; " "; False Or 5; " "; True Xor 5
Print Not 0; " "; Not True
Print "abc" < "abd"; " "; "B" < "a"
Print &HFF; " "; &O17; " "; &B101
Print "x" Like "?"; " "; "abc" Like "a*"; " "; "a1" Like "a#"; " "; "b" Like "[!a]"
v = "text"
Print v & 1 & 2.5
