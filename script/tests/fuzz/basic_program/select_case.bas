' Select Case with values, lists, ranges, Is and Case Else
Sub Classify(v)
  Select Case v
    Case 1
      Print "one"
    Case 2, 3
      Print "two or three"
    Case 4 To 6
      Print "four to six"
    Case "abc"
      Print "text"
    Case Is >= 100
      Print "huge"
    Case Else
      Print "other"
  End Select
End Sub
Classify(1)
Classify(3)
Classify(5)
Classify(500)
Classify("abc")
Classify(42)
