Dim s As Long
s = 3
s(1) = 2
