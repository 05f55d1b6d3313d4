' IsNumeric takes Empty and any text that starts with a number; a month and
' a day without a year read as a date of the year 2000
Print IsNumeric(Empty); " "; IsNumeric("12abc"); " "; IsNumeric("abc"); " "; IsNumeric(" "); " "; IsNumeric(Now)
Print IsDate("3/4"); " "; CDate("3/4"); " "; CDate("25/12"); " "; CDbl(CDate("1/1"))
Print CDate("12/25 10:30")
Print IsDate("13/25"); " "; IsDate("3/4/"); " "; IsDate("3")
