' File inquiries on open files and on disk, Dir scans and Input$
f = TEMPDIR & "/eof.txt"
Print FreeFile(); FreeFile(1)
Open f For Output As #1
Print #1, "ab"; Chr(13); Chr(10);
Print FileAttr(1, 1); LOF(1); Seek(1)
Close #1
Open f For Input As #1
Print "x"; EOF(1); Input$(2, 1); EOF(1)
Print Loc(1); Seek(1)
Print Asc(Input(1, 1)); EOF(1)
Close #1
Open f For Binary As #2
Print FileAttr(2, 1); Loc(2)
Close #2
Print FileLen(f); GetAttr(f); GetAttr(TEMPDIR); PathExist(f); PathExist(TEMPDIR & "/none")
Print FileDateTime(f) > CDate("1/1/2024")
MkDir TEMPDIR & "/sub"
Open TEMPDIR & "/b.dat" For Output As #3
Close #3
Print Dir(TEMPDIR & "/*.txt"); "|"; Dir(); "|"; Dir()
d = Dir(TEMPDIR & "/", 16)
Do While d <> ""
  Print d; " ";
  d = Dir()
Loop
Print ""
Print Dir(TEMPDIR & "/")
On Error Resume Next
x = EOF(7)
Print Err
On Error GoTo 0
On Error Resume Next
x = LOF(600)
Print Err
On Error GoTo 0
On Error Resume Next
x = FileLen(TEMPDIR & "/none")
Print Err
On Error GoTo 0
On Error Resume Next
x = GetAttr("")
Print Err
On Error GoTo 0
On Error Resume Next
x = Dir(TEMPDIR, 64)
Print Err
On Error GoTo 0
On Error Resume Next
Open f For Input As #1
x = FileAttr(1, 3)
Print Err
Close #1
