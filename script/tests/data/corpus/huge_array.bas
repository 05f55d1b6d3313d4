' An array too large to allocate is error 7, not a crash
Dim a()
n = 100000
ReDim a(n, n)
Print "unreached"
