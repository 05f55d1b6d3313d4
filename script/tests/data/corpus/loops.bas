Dim s As Long
For i = 1 To 10
  s = s + i
Next i
Print s
For i = 10 To 1 Step -3
  Print i;
  Print ",";
Next
Print ""
n = 0
Do While n < 3
  n = n + 1
Loop
Print n
Do
  n = n - 1
Loop Until n <= 0
Print n
k = 0
While k < 4
  k = k + 2
Wend
Print k
For i = 1 To 100
  If i = 7 Then Exit For End If
Next
Print i
Do
  k = k + 1
  If k > 10 Then
    Exit Do
  End If
Loop
Print k
For j = 1 To 0
  Print "never"
Next
Print "done"
