' Random numbers, error inquiry, type tests and conversions in a small report
Dim v As Variant, n As Integer, total As Double
Print VarType(v); IsEmpty(v)
v = Null
Print VarType(v); IsNull(v)
a = Rnd(-1)
b = Rnd(-1)
Print a = b; a >= 0 And a <= 1
c = Rnd()
Print Rnd(0) = c; Rnd() <> c
On Error GoTo handler
n = 5
Print Sqr(-n)
Print "resumed"
For i = 1 To 4
  total = total + Round(i / 3, 2)
Next
Print total; Fix(total); Int(-total); Abs(-total)
Print Format(total, "0.000"); " "; Format(-total, "#.#"); " "; Format(1234.5, "Sum: 00000.00 \0")
Print CStr(Val("&H7F") + Val(" 4 2 ")); " "; Hex(Val("&O777")); " "; Oct(64); " "; Bin(10)
Print Str(n); Str(-n); Len(Str(n))
Print Error$(11); "|"; Error$(48); "|"
End
handler:
Print "error"; Err; "at"; Erl; Error$
Resume Next
