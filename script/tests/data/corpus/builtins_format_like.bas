' Number patterns and Like patterns as tables
Dim formats(5) As String, values(4) As Double
formats(0) = "0.00": formats(1) = "#.##": formats(2) = "000": formats(3) = "[0.0#]"
formats(4) = "\#0": formats(5) = "0 \#"
values(0) = 12.5: values(1) = -0.001: values(2) = 7.6: values(3) = 9.999: values(4) = 0
For i = 0 To 5
  line$ = formats(i) & " ->"
  For j = 0 To 4
    line$ = line$ & " " & Format(values(j), formats(i))
  Next
  Print line$
Next
Print Format(3, "Scientific")
Dim texts(3) As String, patterns(4) As String
texts(0) = "Hello": texts(1) = "b": texts(2) = "a1": texts(3) = ""
patterns(0) = "H*o": patterns(1) = "[!a-c]": patterns(2) = "?#": patterns(3) = "*": patterns(4) = "[c-a]"
For i = 0 To 3
  line$ = "'" & texts(i) & "':"
  For j = 0 To 4
    line$ = line$ & " " & CInt(texts(i) Like patterns(j))
  Next
  Print line$
Next
