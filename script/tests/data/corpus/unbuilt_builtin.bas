Print "x"
n = Len("abc")
