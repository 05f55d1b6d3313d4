' Both operands of an operator meet in one type first. A String (a literal,
' a fixed-length text) next to a number computes in Long, two texts in
' Double; zeros of types wider than Long combine as Booleans.
Dim fs As String * 3
fs = "2.5"
Print VarType(3 - "1.5"); " "; 3 - "1.5"
Print VarType(2 * fs); " "; 2 * fs
Print VarType(7 / "2"); " "; 7 / "2"
Print VarType("6" - "1.5"); " "; "6" - "1.5"
Print VarType("12" + 3); " "; "12" + 3
Print VarType("a" And "b"); " "; "a" And "b"
Print VarType(0.2 Or 0.4); " "; 0.2 Or 0.4
Print VarType(0.2 Eqv 0.4); " "; 0.2 Eqv 0.4
Print VarType(2.5 And 3); " "; 2.5 And 3
Print VarType("1" Or "2"); " "; "1" Or "2"
' A Double becomes a Boolean by being non-zero, without rounding first
Dim b As Boolean
b = 0.3
Print b; " "; CBool(0.4); " "; CBool(-0.1); " "; CBool(0.0)
