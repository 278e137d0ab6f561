; The Quillfen installer: the devkitadv folder at C:\devkitadv, Quillfen.exe
; and launcher.exe in Program Files, their folder at the end of the user's
; PATH, and "Build with Quillfen" on a folder's background in Explorer. The
; uninstaller removes the files it installed, one by one, and a folder only
; when it is then empty: whatever else is there stays.
;
;   makensis -DVERSION=V -DOUTFILE=SETUP.EXE -DPROGRAMS=DIR -DFILES=NSH -DUNFILES=NSH quillfen.nsi
;
; FILES and UNFILES list the devkitadv tree's files (made by makeinstaller.cmake).
Unicode true
; Debian's Wine runs 64-bit programs only, and Quillfen is a 64-bit program.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include LogicLib.nsh
!include WinMessages.nsh

!define DEVKIT "C:\devkitadv"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillfen"
!define MENUKEY "Software\Classes\Directory\Background\shell\Quillfen"
; NSIS strings hold 1023 characters; a PATH value that would not fit is left
; as it is, with a note, rather than cut.
!define MAXPATH 1023

Name "Quillfen ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quillfen"
ShowInstDetails show
ShowUninstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The type ($5: 1 REG_SZ, 2 REG_EXPAND_SZ) and size in bytes ($6) of the
; user's Path value; $4 is 0 when it exists, 2 when it does not.
!macro PATHVALUE
  System::Call 'advapi32::RegGetValueW(p -2147483647, w "Environment", w "Path", i 0x1000FFFF, *i .r5, p 0, *i .r6) i .r4'
!macroend

!macro TELLPATH text
  DetailPrint "${text}"
  MessageBox MB_ICONINFORMATION "${text}" /SD IDOK
!macroend

!macro PATHFUNCTIONS un
; The number of entries of $R0 (split at ";") that name the folder $R1,
; letter case and a closing backslash aside: into $R2.
Function ${un}CountEntries
  StrCpy $R2 0
  StrCpy $R3 0
  StrCpy $R4 0
  StrLen $R5 $R0
  ${Do}
    ${If} $R4 < $R5
      StrCpy $R6 $R0 1 $R4
    ${Else}
      StrCpy $R6 ";"
    ${EndIf}
    ${If} $R6 == ";"
      IntOp $R7 $R4 - $R3
      StrCpy $R8 $R0 $R7 $R3
      ${If} $R8 == $R1
      ${OrIf} $R8 == "$R1\"
        IntOp $R2 $R2 + 1
      ${EndIf}
      IntOp $R3 $R4 + 1
    ${EndIf}
    IntOp $R4 $R4 + 1
  ${LoopUntil} $R4 > $R5
FunctionEnd

!macroend
!insertmacro PATHFUNCTIONS ""
!insertmacro PATHFUNCTIONS "un."

; $R0 without the last of its $R2 entries that name $R1: into $R9. The other
; entries, empty ones too, stay as they were.
Function un.DropLastEntry
  StrCpy $R9 ""
  StrCpy $R3 0
  StrCpy $R4 0
  StrLen $R5 $R0
  StrCpy $1 0
  StrCpy $2 0
  ${Do}
    ${If} $R4 < $R5
      StrCpy $R6 $R0 1 $R4
    ${Else}
      StrCpy $R6 ";"
    ${EndIf}
    ${If} $R6 == ";"
      IntOp $R7 $R4 - $R3
      StrCpy $R8 $R0 $R7 $R3
      StrCpy $3 keep
      ${If} $R8 == $R1
      ${OrIf} $R8 == "$R1\"
        IntOp $2 $2 + 1
        ${If} $2 = $R2
          StrCpy $3 drop
        ${EndIf}
      ${EndIf}
      ${If} $3 == keep
        ${If} $1 > 0
          StrCpy $R9 "$R9;"
        ${EndIf}
        StrCpy $R9 "$R9$R8"
        IntOp $1 $1 + 1
      ${EndIf}
      IntOp $R3 $R4 + 1
    ${EndIf}
    IntOp $R4 $R4 + 1
  ${LoopUntil} $R4 > $R5
FunctionEnd

; Appends $INSTDIR to HKCU\Environment's Path, keeping the value's type,
; unless it is there already; records in the uninstall key what it added.
Function AddToPath
  !insertmacro PATHVALUE
  ${If} $4 = 2
    WriteRegExpandStr HKCU "Environment" "Path" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTKEY}" "PathEntry" "$INSTDIR"
    WriteRegDWORD HKLM "${UNINSTKEY}" "PathCreated" 1
    Goto changed
  ${EndIf}
  ${If} $4 <> 0
  ${OrIf} $5 < 1
  ${OrIf} $5 > 2
    !insertmacro TELLPATH "Your Path setting could not be read, so it was left as it is. Add $INSTDIR to it yourself."
    Return
  ${EndIf}
  StrLen $7 "$INSTDIR"
  IntOp $8 $6 / 2
  IntOp $8 $8 + $7
  ${If} $8 > ${MAXPATH}
    !insertmacro TELLPATH "Your Path setting is too long for this installer to change safely, so it was left as it is. Add $INSTDIR to it yourself."
    Return
  ${EndIf}
  ReadRegStr $R0 HKCU "Environment" "Path"
  StrCpy $R1 "$INSTDIR"
  Call CountEntries
  ${If} $R2 > 0
    DetailPrint "$INSTDIR is on your Path already."
    Return
  ${EndIf}
  ; A closing ";" stays the value's last character, so that taking the
  ; entry out again gives back the value as it was.
  StrCpy $R3 $R0 1 -1
  ${If} $R0 == ""
    StrCpy $R0 "$INSTDIR"
  ${ElseIf} $R3 == ";"
    StrCpy $R0 "$R0$INSTDIR;"
  ${Else}
    StrCpy $R0 "$R0;$INSTDIR"
  ${EndIf}
  ${If} $5 = 2
    WriteRegExpandStr HKCU "Environment" "Path" "$R0"
  ${Else}
    WriteRegStr HKCU "Environment" "Path" "$R0"
  ${EndIf}
  WriteRegStr HKLM "${UNINSTKEY}" "PathEntry" "$INSTDIR"
changed:
  DetailPrint "Added $INSTDIR to your Path."
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd

; Takes out of the Path value the one entry that AddToPath added.
Function un.RemoveFromPath
  ReadRegStr $R1 HKLM "${UNINSTKEY}" "PathEntry"
  ${If} $R1 == ""
    Return
  ${EndIf}
  !insertmacro PATHVALUE
  ${If} $4 <> 0
  ${OrIf} $5 < 1
  ${OrIf} $5 > 2
    Return
  ${EndIf}
  IntOp $8 $6 / 2
  ${If} $8 > ${MAXPATH}
    !insertmacro TELLPATH "Your Path setting is too long for this uninstaller to change safely, so it was left as it is. Take $R1 out of it yourself."
    Return
  ${EndIf}
  ReadRegStr $R0 HKCU "Environment" "Path"
  Call un.CountEntries
  ${If} $R2 = 0
    Return
  ${EndIf}
  Call un.DropLastEntry
  ReadRegDWORD $8 HKLM "${UNINSTKEY}" "PathCreated"
  ${If} $R9 == ""
  ${AndIf} $8 = 1
    DeleteRegValue HKCU "Environment" "Path"
  ${ElseIf} $5 = 2
    WriteRegExpandStr HKCU "Environment" "Path" "$R9"
  ${Else}
    WriteRegStr HKCU "Environment" "Path" "$R9"
  ${EndIf}
  DetailPrint "Took $R1 out of your Path."
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
FunctionEnd

; C:\devkitadv of another toolchain (the old devkitadv bundle, say) is never
; overwritten: its files would be lost, and removed on uninstall.
Function .onInit
  ReadRegStr $0 HKLM "${UNINSTKEY}" "DevkitFolder"
  ${If} $0 == ""
  ${AndIf} ${FileExists} "${DEVKIT}\*.*"
    MessageBox MB_ICONSTOP "${DEVKIT} exists already and was not installed by Quillfen. It may hold another GBA toolchain: move it elsewhere, then run this installer again." /SD IDOK
    SetErrorLevel 2
    Quit
  ${EndIf}
FunctionEnd

Section "Quillfen"
  SetOutPath "$INSTDIR"
  File "${PROGRAMS}/Quillfen.exe"
  File "${PROGRAMS}/launcher.exe"
  File "${PROGRAMS}/quillfen-here.exe"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  !include "${FILES}"
  SetOutPath "$INSTDIR"

  WriteRegStr HKLM "${UNINSTKEY}" "DisplayName" "Quillfen ${VERSION}"
  WriteRegStr HKLM "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTKEY}" "Publisher" "Quillfen"
  WriteRegStr HKLM "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTKEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTKEY}" "DevkitFolder" "${DEVKIT}"
  WriteRegDWORD HKLM "${UNINSTKEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTKEY}" "NoRepair" 1

  Call AddToPath

  WriteRegStr HKCU "${MENUKEY}" "" "Build with Quillfen"
  WriteRegStr HKCU "${MENUKEY}" "Icon" '"$INSTDIR\launcher.exe"'
  WriteRegStr HKCU "${MENUKEY}\command" "" '"$INSTDIR\quillfen-here.exe" "%V."'
SectionEnd

Section "Uninstall"
  !include "${UNFILES}"
  Delete "$INSTDIR\Quillfen.exe"
  Delete "$INSTDIR\launcher.exe"
  Delete "$INSTDIR\quillfen-here.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Call un.RemoveFromPath
  DeleteRegKey HKCU "${MENUKEY}"
  DeleteRegKey HKLM "${UNINSTKEY}"
SectionEnd
