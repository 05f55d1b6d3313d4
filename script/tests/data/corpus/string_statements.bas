' LSet, RSet and the Mid statement
Dim s As String
s = "abcdef"
Mid(s, 2, 5) = "XY"
Print s
t = "12345"
LSet t = "ab"
Print "[" & t & "]"
RSet t = "ab"
Print "[" & t & "]"
Dim f As String * 5
f = "xy"
Print "[" & f & "]"
