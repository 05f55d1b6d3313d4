' The For test works in Long for integer counters and in Double otherwise;
' limit and step are converted to that type first
Dim i As Integer
For i = 1 To 3.5
  Print i;
Next
Print ""
For i = 3 To 1.5 Step -1
  Print i;
Next
Print ""
Dim s As Single
For s = 1 To 2.2 Step 0.5
  Print s; " ";
Next
Print ""
v = 2.5
For w = 1 To v
  Print w;
Next
Print ""
' A limit that was never assigned fails on the Next line
Dim e
For j = 1 To e
  Print "never"
Next
Print "not reached"
