# cmake -DCLI=strativa-cli -DOUT=file -P StrativaCliManSections.cmake
# Writes help2man's include file for strativa-cli's manual page: one subsection per command with
# that command's own --help as it prints it, then FILES and SEE ALSO.
set(_text "[COMMANDS]\n")
foreach(_cmd info slice gradient print)
    execute_process(COMMAND "${CLI}" ${_cmd} --help
        OUTPUT_VARIABLE _help ERROR_QUIET RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "${CLI} ${_cmd} --help: ${_rc}")
    endif()
    # Printed as it is: backslashes escaped, and a line starting with . or ' is no request.
    string(REPLACE "\\" "\\e" _help "${_help}")
    string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" _help "${_help}")
    string(APPEND _text ".SS \"strativa-cli ${_cmd}\"\n.nf\n${_help}\n.fi\n")
endforeach()
string(APPEND _text [=[
[FILES]
.TP
.I settings.ini
slice takes the sliced-models folder from the settings.ini of the window (beside the program,
or ~/.config/strativa/settings.ini for the installed package); it never writes it.
.TP
.I printing.log, printing.journal
print writes its log block to printing.log in the sliced-models folder, and keeps the journal of
the running print beside it (the window's own): print \-\-resume resumes a print that did not
end, print \-\-discard removes its journal.
[SEE ALSO]
.BR strativa (1),
.BR trellion-boardsim (1)
]=])
file(WRITE "${OUT}" "${_text}")
