x = 1
If x Then y = 1
Print y
