; The per-user installer of Tarvik Vuzurira. Built by make-installer.sh, which defines
;   VERSION   the program version (also written to doc\ver.txt)
;   SRC       the staged program folder
;   UNLIST    a generated include that removes the program's own files
;   OUTFILE   the installer to write
; No administrator rights: everything goes into the learner's own folders and registry, so the
; trainer can write its learner files and replace itself on a program update.

Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include MUI2.nsh
!include FileFunc.nsh
!include Sections.nsh

!define APP "Tarvik Vuzurira"
!define EXE "TarvirUvevavaz.exe"
!define UNINST_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TarvikVuzurira"

Name "${APP}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "${UNINST_KEY}" "InstallLocation"
BrandingText "${APP} V ${VERSION}"

!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXE}"
!define MUI_FINISHPAGE_RUN_TEXT "Start ${APP}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!define MUI_COMPONENTSPAGE_TEXT_TOP "Your progress files, learner records and the doc folder \
stay unless you tick them below."
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

Section "${APP}" SecProgram
    SectionIn RO
    SetShellVarContext current
    SetOutPath "$INSTDIR"
    ; The program, its DLLs and content. Learner files (*.sav, learner records in doc\) are not
    ; in the package, so an install over an older version leaves them as they are.
    File /r /x TarvirUvevavaz.ini "${SRC}/*.*"
    ; The configuration names the update server: a school's settings survive a new install.
    SetOverwrite off
    File "${SRC}/TarvirUvevavaz.ini"
    SetOverwrite on

    ; The installed program is this version: the version file says so, and an update offer
    ; left half done by an older version is dropped.
    CreateDirectory "$INSTDIR\doc"
    FileOpen $0 "$INSTDIR\doc\ver.txt" w
    FileWrite $0 "${VERSION}$\r$\n"
    FileClose $0
    Delete "$INSTDIR\doc\tempver.txt"
    Delete "$INSTDIR\TarvirUvevavaz.old"

    WriteUninstaller "$INSTDIR\Uninstall.exe"
    CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\${EXE}" "" "$INSTDIR\${EXE}" 0

    WriteRegStr HKCU "${UNINST_KEY}" "DisplayName" "${APP}"
    WriteRegStr HKCU "${UNINST_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINST_KEY}" "DisplayIcon" "$INSTDIR\${EXE}"
    WriteRegStr HKCU "${UNINST_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINST_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINST_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINST_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINST_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINST_KEY}" "EstimatedSize" $0
SectionEnd

Section "un.${APP}" UnSecProgram
    SectionIn RO
    SetShellVarContext current
    Delete "$SMPROGRAMS\${APP}.lnk"
    !include "${UNLIST}"
    ; What program updates left: downloaded versions and the file put aside.
    Delete "$INSTDIR\TarvirUvevavaz*.exe"
    Delete "$INSTDIR\TarvirUvevavaz.old"
    Delete "$INSTDIR\Uninstall.exe"
    DeleteRegKey HKCU "${UNINST_KEY}"
    ; Removed only when nothing of the learner's is left in it.
    RMDir "$INSTDIR"
SectionEnd

Section /o "un.My progress files, learner records, doc folder and settings" UnSecLearner
    Delete "$INSTDIR\*.sav"
    RMDir /r "$INSTDIR\doc"
    Delete "$INSTDIR\TarvirUvevavaz.ini"
    RMDir "$INSTDIR"
SectionEnd

; A silent uninstall keeps the learner's files; /PURGE removes them too.
Function un.onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/PURGE" $1
    IfErrors keep
    !insertmacro SelectSection ${UnSecLearner}
    keep:
FunctionEnd
