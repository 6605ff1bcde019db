; Installer for the Vokra Notice Tool (NSIS 3). The build hands in every path:
;   makensis -DVERSION=1.0 -DVERSION_MAJOR=1 -DVERSION_MINOR=0 -DCOPYRIGHT=TEXT
;            -DPUBLISHER=NAME -DHOMEPAGE=URL -DSUPPORT_URL=URL -DSUPPORT_EMAIL=ADDRESS
;            -DSTAGE=DIR -DICON=.../appicon.ico -DOUTFILE=.../setup.exe
;            [-DSIGN='"sign.sh" "cert" "key"'] installer.nsi
; The publisher and its addresses are release/identity's. DIR holds
; vokra-notice.exe, vokra-notice-send.exe, the example notice.ini, LICENSE.txt,
; THIRD-PARTY-NOTICES.txt and locale/ (the catalogues). SIGN, when given, is
; run on the finished uninstaller and installer.
;
; A per-user installation: no administrator rights, the program under
; %LOCALAPPDATA%\Programs, and the settings in a folder of the user's own.
; The program reads notice.ini from its working directory, so the Start-menu
; shortcut starts it in %APPDATA%\Vokra Notice Tool, which the installer
; creates and seeds with the example (an existing notice.ini is kept).

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
; The files' own times would make every build differ; the installed files get
; the time of their installation instead.
SetDateSave off

!ifdef SIGN
!uninstfinalize '${SIGN} "%1"' = 0
!finalize '${SIGN} "%1"' = 0
!endif

!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!define PRODUCT "Vokra Notice Tool"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VokraNoticeTool"
!define SETTINGS_DIR "$APPDATA\${PRODUCT}"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION_MAJOR}.${VERSION_MINOR}.0.0"
VIFileVersion "${VERSION_MAJOR}.${VERSION_MINOR}.0.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "${COPYRIGHT}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING

!define MUI_FINISHPAGE_TITLE "${PRODUCT} is installed"
!define MUI_FINISHPAGE_TEXT "The Start-menu entry ${PRODUCT} starts it in the folder$\r$\n    ${SETTINGS_DIR}$\r$\nand it reads the notice server from notice.ini there. The installer put the example in it: set host and port to your server before the first send."
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_SHOWREADME "${SETTINGS_DIR}\notice.ini"
!define MUI_FINISHPAGE_SHOWREADME_TEXT "Open notice.ini now to set the server"
!define MUI_FINISHPAGE_SHOWREADME_NOTCHECKED

!insertmacro MUI_PAGE_WELCOME
; The folder may be changed here: check the programs in the one chosen.
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE WaitUntilClosed
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

; A running program cannot be replaced or removed: installing or uninstalling
; over it would leave half of one version and half of the other. So before
; anything changes, both programs must be closed. Interactively the user is
; asked to close them and retry; silently (/S) the run ends with status 2 and
; changes nothing. The check: Windows lets nobody open a running program's
; file for writing.
!macro RUNNING_CHECK PREFIX
Function ${PREFIX}RunningProgram
    ; $0: the name of a running program of this installation, or "".
    StrCpy $0 ""
    ${If} ${FileExists} "$INSTDIR\vokra-notice.exe"
        ClearErrors
        FileOpen $1 "$INSTDIR\vokra-notice.exe" a
        ${If} ${Errors}
            StrCpy $0 "${PRODUCT}"
        ${Else}
            FileClose $1
        ${EndIf}
    ${EndIf}
    ${If} $0 == ""
    ${AndIf} ${FileExists} "$INSTDIR\vokra-notice-send.exe"
        ClearErrors
        FileOpen $1 "$INSTDIR\vokra-notice-send.exe" a
        ${If} ${Errors}
            StrCpy $0 "vokra-notice-send"
        ${Else}
            FileClose $1
        ${EndIf}
    ${EndIf}
FunctionEnd

Function ${PREFIX}WaitUntilClosed
    ${Do}
        Call ${PREFIX}RunningProgram
        ${If} $0 == ""
            Return
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
            "$0 is running from $INSTDIR.$\r$\n$\r$\nClose it, then choose Retry. Cancel leaves everything as it is." \
            /SD IDCANCEL IDRETRY retry
        SetErrorLevel 2
        Quit
        retry:
    ${Loop}
FunctionEnd
!macroend
!insertmacro RUNNING_CHECK ""
!insertmacro RUNNING_CHECK "un."

Function .onInit
    Call WaitUntilClosed
FunctionEnd

Function un.onInit
    Call un.WaitUntilClosed
FunctionEnd

Section "Install"
    ; An upgrade: the installed version's own uninstaller removes what it put
    ; in place (files this version may no longer ship); it runs in place
    ; (_?=) so that it finishes before the new files go in. The user's
    ; notice.ini stays, as with every uninstall.
    ${If} ${FileExists} "$INSTDIR\uninstall.exe"
        ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR' $0
        ${If} $0 != 0
            MessageBox MB_OK|MB_ICONSTOP "The installed version could not be removed (status $0)." /SD IDOK
            SetErrorLevel 2
            Quit
        ${EndIf}
        Delete "$INSTDIR\uninstall.exe"
    ${EndIf}

    SetOutPath "$INSTDIR"
    File "${STAGE}\vokra-notice.exe"
    File "${STAGE}\vokra-notice-send.exe"
    File "/oname=notice.example.ini" "${STAGE}\notice.ini"
    File "${STAGE}\LICENSE.txt"
    File "${STAGE}\THIRD-PARTY-NOTICES.txt"
    File /nonfatal /r "${STAGE}\locale"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The settings folder. A notice.ini already there is the user's: keep it.
    CreateDirectory "${SETTINGS_DIR}"
    SetOverwrite off
    SetOutPath "${SETTINGS_DIR}"
    File "/oname=notice.ini" "${STAGE}\notice.ini"
    SetOverwrite on

    ; CreateShortCut takes the output folder as the shortcut's "Start in".
    SetOutPath "${SETTINGS_DIR}"
    CreateShortCut "${SHORTCUT}" "$INSTDIR\vokra-notice.exe" "" "$INSTDIR\vokra-notice.exe" 0 \
        SW_SHOWNORMAL "" "Send a short notice to the notice server"

    ; Apps & features / Programs and Features.
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "HelpLink" "${SUPPORT_URL}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Contact" "${SUPPORT_EMAIL}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vokra-notice.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes what the installer put in place. The user's notice.ini stays: it
; holds their server, and a reinstall picks it up again.
Section "Uninstall"
    Delete "${SHORTCUT}"
    Delete "$INSTDIR\vokra-notice.exe"
    Delete "$INSTDIR\vokra-notice-send.exe"
    Delete "$INSTDIR\notice.example.ini"
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
    RMDir /r "$INSTDIR\locale" ; ours alone: the catalogues
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
