' Recursion without end runs out of stack space and stops cleanly
Function Down(n)
  Down = Down(n + 1)
End Function
Print "go"
x = Down(1)
Print "unreached"
