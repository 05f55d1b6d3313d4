Sub Work()
  For i = 1 To 3
    Do
      Print i
  Next
End Sub
