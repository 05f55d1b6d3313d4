' Round trips through Print #, Write #, Input #, Line Input #, Get and Put
f = TEMPDIR & "/data.txt"
Open f For Output As #1
Print #1, "first line"
Print #1, "a"; "b", "c"
Write #1, "quoted, text", 42, True, 2.5
Close #1
Open f For Input As #2
Line Input #2, l1
Line Input #2, l2
Input #2, s, n, b, r
Close #2
Print l1
Print "[" & l2 & "]"
Print s; "|"; n + 1; "|"; b; "|"; r * 2
Open f For Append As 3
Print #3, "appended"
Close
Open f For Input As #1
For k = 1 To 4
  Line Input #1, last
Next
Close #1
Print last
Dim num As Long, txt As String, dbl As Double
Open TEMPDIR & "/data.bin" For Random As #4 Len = 32
num = 123456
txt = "héllo"
dbl = 3.75
Put #4, 1, num
Put #4, 2, txt
Put #4, 3, dbl
v = "variant"
Put #4, 4, v
num = 0
txt = ""
dbl = 0
Get #4, 2, txt
Get #4, 1, num
Get #4, 3, dbl
Get #4, 4, w
Close #4
Print num; " "; txt; " "; dbl; " "; w
Kill TEMPDIR & "/*.bin"
MkDir TEMPDIR & "/sub"
FileCopy f, TEMPDIR & "/sub/copy.txt"
Name TEMPDIR & "/sub/copy.txt" As TEMPDIR & "/sub/moved.txt"
Open TEMPDIR & "/sub/moved.txt" For Input As #1
Line Input #1, first
Close #1
Print first
Kill TEMPDIR & "/sub/moved.txt"
RmDir TEMPDIR & "/sub"
Print "clean"
