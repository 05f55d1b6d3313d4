Sub Down(n)
  Dim pad1, pad2
  Down(n + 1)
End Sub
On Error GoTo Caught
Down(1)
End
Caught:
Print "caught stack overflow"
