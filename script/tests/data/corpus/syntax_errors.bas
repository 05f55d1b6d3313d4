x = 1
Print x +
Print "after"
