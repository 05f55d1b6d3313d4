' Static locals keep their values; constants, enums and labels
Const Greeting = "hi", Answer As Integer = 42
Enum Colors
  Red
  Green = 5
  Blue
End Enum
Sub Counter()
  Static calls As Long
  calls = calls + 1
  Print calls;
End Sub
Counter()
Counter()
Counter()
Print ""
Print Greeting; Answer; Red; Green; Blue
Const Folded = 2 + 3 * 4
Print Folded
