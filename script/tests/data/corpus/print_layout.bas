' Print separators, Tab and Spc, and Width # line breaking
Print "a", "b"
Print "x"; Spc(3); "y"
Print Tab(5); "z"
f = TEMPDIR & "/w.txt"
Open f For Output As #1
Width #1, 4
Print #1, "abcdefghij"
Close #1
Open f For Input As #1
Line Input #1, l1
Line Input #1, l2
Line Input #1, l3
Close #1
Print l1; "|"; l2; "|"; l3
Rem a comment line
x = 1: y = 2 : Print x + y ' trailing comment
