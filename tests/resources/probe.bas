' Opens a report template as the office server does (hidden, macros
' allowed), goes through the steps of building a report that touch the
' sheet "Set" (blank M2, read the map), removes "Set" and "Box", saves the
' report as an Excel 97 workbook, opens that again, and writes what it saw.
Function Shapes(doc As Object) As String
	Dim page As Object, sh As Object, i As Long, s As String
	page = doc.Sheets.getByName("Round").getDrawPage()
	For i = 0 To page.getCount() - 1
		sh = page.getByIndex(i)
		s = s & "shape " & sh.Name & " " & sh.Position.X & " " & sh.Position.Y & " " & sh.Size.Width & " " & sh.Size.Height & Chr(10)
	Next i
	Shapes = s
End Function

Function OpenHidden(url As String) As Object
	Dim args(1) As New com.sun.star.beans.PropertyValue
	args(0).Name = "Hidden"
	args(0).Value = True
	args(1).Name = "MacroExecutionMode"
	args(1).Value = com.sun.star.document.MacroExecMode.ALWAYS_EXECUTE_NO_WARN
	OpenHidden = StarDesktop.loadComponentFromURL(url, "_blank", 0, args())
End Function

Sub Probe(src As String, dst As String, outFile As String)
	Dim doc As Object, s As String, setSheet As Object, row As Long
	doc = OpenHidden(ConvertToURL(src))
	s = "[loaded]" & Chr(10) & Shapes(doc)
	setSheet = doc.Sheets.getByName("Set")
	setSheet.getCellRangeByName("M2").setString(" ")
	For row = 1 To 40
		setSheet.getCellRangeByName("B" & row).getValue()
	Next row
	s = s & "[built]" & Chr(10) & Shapes(doc)
	doc.Sheets.removeByName("Set")
	doc.Sheets.removeByName("Box")
	Dim st(0) As New com.sun.star.beans.PropertyValue
	st(0).Name = "FilterName"
	st(0).Value = "MS Excel 97"
	doc.storeToURL(ConvertToURL(dst), st())
	doc.close(True)
	doc = OpenHidden(ConvertToURL(dst))
	s = s & "[reopened]" & Chr(10) & Shapes(doc)
	doc.close(True)
	Dim n As Integer
	n = FreeFile
	Open outFile For Output As #n
	Print #n, s
	Close #n
	StarDesktop.terminate()
End Sub
