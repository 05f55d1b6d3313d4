' An omitted argument gets the declared default, typed or not, in function
' calls, Call and bare calls
Sub Show(a, b = 7, c As Long = 9, d = "dflt")
  Print a; " "; b; " "; c; " "; d; " "; VarType(b)
End Sub
Function Twice(x = 21)
  Twice = x * 2
End Function
Show(1)
Call Show(2, , 3)
Show(3, "b", , )
Print Twice(); " "; Twice(5); " "; VarType(Twice())
