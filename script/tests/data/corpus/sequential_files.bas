' Input # leaves the line break after its last item, so Line Input reads the
' empty rest of that line; Print # breaks lines at the record length of 128
' unless Width # changes it
f = TEMPDIR & "/seq.txt"
Open f For Output As #1
Print #1, "1,2"
Print #1, "rest"
Print #1, String(130, "x")
Close #1
Open f For Input As #1
Input #1, p, q
Line Input #1, r
Line Input #1, s
Line Input #1, t
Line Input #1, u
Close #1
Print p; " "; q; " ["; r; "] ["; s; "] "; Len(t); " "; Len(u)
Open f For Output As #2
Width #2, 0
Print #2, String(130, "y")
Print #2, "a,b"
Close #2
Open f For Input As #2
Line Input #2, w
Input #2, x
Input #2, y
Line Input #2, z
Close #2
Print Len(w); " ["; x; "] ["; y; "] ["; z; "]"
