' An unhandled run-time error stops the program with its line
Dim a(2)
Print "start"
i = 5
a(i) = 1
Print "unreached"
