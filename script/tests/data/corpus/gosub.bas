' GoSub/Return, GoTo, On ... GoTo and On ... GoSub, numbered labels
n = 0
GoSub AddOne
GoSub AddOne
Print n
For k = 1 To 3
  On k GoSub L1, L2, L3
Next
On 2 GoTo T1, T2
Print "not here"
T1:
Print "T1"
T2:
Print "T2"
GoTo 100
Print "skipped"
100 Print "at 100"
End
AddOne:
n = n + 1
Return
L1:
Print "L1"
Return
L2:
Print "L2"
Return
L3:
Print "L3"
Return
