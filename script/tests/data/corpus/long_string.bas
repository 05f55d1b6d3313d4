' Joins past the String limit are refused with error 14
s = "x"
On Error GoTo Full
For i = 1 To 20
  t = "" & s & s
  s = t
Next
Print "unreached"
End
Full:
Print "refused at"; i
