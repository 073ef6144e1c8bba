; Kanabell's installer for Windows: installs for the current user alone, with no administrator,
; into %LOCALAPPDATA%\Programs\Kanabell, adds a Start-menu shortcut and registers the
; uninstaller under the user's installed apps. /S installs or uninstalls silently.
; Built by scripts/package-windows.sh, which defines:
;   VERSION   the program's file version (1.2.3.4)
;   PRODUCT_VERSION  the program's product version (1.2.3), from its version record
;   SOURCE    the folder holding the portable program (kanabell.exe, its DLLs and plugins, and
;             the toolkit's Japanese translations in translations\)
;   FILES     an include file with one "File" line per file of SOURCE, made from that folder
;   REMOVE    an include file with the matching "Delete" and "RMDir" lines
;   ICON      the program's icon (.ico)
;   WIZARD    the finish page's picture (a 164x314 BMP made from the icon)
;   HEADER    a scratch file for the installer's header while its manifest gets Kanabell's name
;   MANIFEST  the command that names Kanabell in the manifest of the file named after it
;   OUTFILE   the installer to write
;   SIGN      (optional) a command that signs the file named after it, for the uninstaller
; A 64-bit installer for a 64-bit program (and for 64-bit Wine, which runs no 32-bit code).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Kanabell"
; The shortcut's description: the launcher's Japanese comment.
!searchparse /file "../org.kanabell.Kanabell.desktop" "Comment[ja]=" DESCRIPTION
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kanabell"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Kanabell"
; A later installer updates the same folder.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
; The same versions as the program's own record.
VIProductVersion "${PRODUCT_VERSION}.0"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1041 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1041 "FileDescription" "Kanabell セットアップ"
VIAddVersionKey /LANG=1041 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "ProductVersion" "${PRODUCT_VERSION}"
VIAddVersionKey /LANG=1041 "LegalCopyright" "© 2025-2026 The Kanabell developers"

BrandingText "Kanabell ${PRODUCT_VERSION}"
; NSIS's Japanese texts for these two buttons, access keys included, are wider than the buttons
; in the fonts Wine gives dialogs: shorter ones of the same meaning.
InstallButtonText "インストール"
UninstallButtonText "削除(&D)"
; NSIS names itself in the manifest of the header it writes ("Nullsoft Install System"); the
; installer's and the uninstaller's say Kanabell instead.
!packhdr "${HEADER}" '"${MANIFEST}" "${HEADER}"'
!ifdef SIGN
    ; Signed after NSIS writes it and before it is packed into the installer.
    !uninstfinalize '"${MANIFEST}" "%1" && ${SIGN} "%1"' = 0
!else
    !uninstfinalize '"${MANIFEST}" "%1"' = 0
!endif

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_WELCOMEFINISHPAGE_BITMAP "${WIZARD}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\kanabell.exe"
; The notices of the libraries shipped with the program, shown for information: nothing to
; accept. The file opens with a Japanese guide to the English texts after it.
!define MUI_PAGE_HEADER_TEXT "ライセンス"
!define MUI_PAGE_HEADER_SUBTEXT "Kanabell と同梱のライブラリのライセンスをご確認ください。"
!define MUI_LICENSEPAGE_TEXT_TOP "ご確認のためのもので、同意は不要です。"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "同じ文書がインストール先の licenses フォルダーにも入ります。"
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${SOURCE}/licenses/README.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
; The uninstaller's pages in Japanese of our own: NSIS's read as translations.
!define MUI_PAGE_HEADER_TEXT "Kanabell のアンインストール"
!define MUI_PAGE_HEADER_SUBTEXT "Kanabell をこのコンピューターから削除します。"
!define MUI_UNCONFIRMPAGE_TEXT_TOP "次のフォルダーから Kanabell を削除します。このフォルダーにあるほかのファイルは残ります。"
!define MUI_UNCONFIRMPAGE_TEXT_LOCATION "フォルダー:"
!insertmacro MUI_UNPAGE_CONFIRM
!define MUI_PAGE_HEADER_TEXT "アンインストールしています"
!define MUI_PAGE_HEADER_SUBTEXT "Kanabell を削除しています。しばらくお待ちください。"
!define MUI_INSTFILESPAGE_FINISHHEADER_TEXT "アンインストールが終わりました"
!define MUI_INSTFILESPAGE_FINISHHEADER_SUBTEXT "Kanabell は削除されました。"
!define MUI_INSTFILESPAGE_ABORTHEADER_TEXT "アンインストールを中止しました"
!define MUI_INSTFILESPAGE_ABORTHEADER_SUBTEXT "Kanabell は削除されていません。"
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Japanese"

; A running Kanabell holds its programs and DLLs open, and Windows refuses to replace or
; delete them: found before anything is changed, so that no half-updated or half-removed
; program is left. Asks to close it and try again; silently, fails with exit code 2.
!macro FAIL_IF_OPEN file
    ${If} ${FileExists} "${file}"
        ClearErrors
        ; Windows refuses to open a running program for writing.
        FileOpen $0 "${file}" a
        ${If} ${Errors}
            StrCpy $1 "open"
        ${Else}
            FileClose $0
        ${EndIf}
    ${EndIf}
!macroend
!macro WAIT_UNTIL_CLOSED
    ${Do}
        StrCpy $1 ""
        !insertmacro FAIL_IF_OPEN "$INSTDIR\kanabell.exe"
        !insertmacro FAIL_IF_OPEN "$INSTDIR\kanabell-romaji.exe"
        ${If} $1 == ""
            ${ExitDo}
        ${EndIf}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "Kanabell を終了してから、もう一度お試しください。" /SD IDCANCEL IDRETRY retry
        SetErrorLevel 2
        Abort
        retry:
    ${Loop}
!macroend

Section "Kanabell"
    SetShellVarContext current
    !insertmacro WAIT_UNTIL_CLOSED
    SetOutPath "$INSTDIR"
    !include "${FILES}"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    ; The window saves its lists into the folder it starts in: from the Start menu that is the
    ; user's Documents, not the program's folder.
    SetOutPath "$DOCUMENTS"
    CreateShortcut "$SMPROGRAMS\Kanabell.lnk" "$INSTDIR\kanabell.exe" "" "$INSTDIR\kanabell.exe" 0 \
        SW_SHOWNORMAL "" "${DESCRIPTION}"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${PRODUCT_VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kanabell.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    ; Run in place (_?=, which must come last and unquoted), so that whoever runs it waits for
    ; the work and gets its exit code; without it NSIS returns 0 at once from a copy of itself.
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
    ; In KiB, as Settings shows it.
    ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; /finish: the last step of an uninstall run in place, in a copy NSIS starts from %TEMP%:
; removes uninstall.exe and the folder once the uninstaller that started it has ended.
Function un.onInit
    ${GetParameters} $0
    ClearErrors
    ${GetOptions} $0 "/finish" $1
    ${If} ${Errors}
        Return
    ${EndIf}
    ; Only after an uninstall, never from an installed program.
    ${IfNot} ${FileExists} "$INSTDIR\kanabell.exe"
        ; Windows refuses to delete a program while it runs: tried again until it has ended
        ; (within a minute).
        ${For} $2 1 600
            Delete "$INSTDIR\uninstall.exe"
            ${IfNot} ${FileExists} "$INSTDIR\uninstall.exe"
                ${Break}
            ${EndIf}
            Sleep 100
        ${Next}
        RMDir "$INSTDIR"
    ${EndIf}
    Quit
FunctionEnd

Section "Uninstall"
    SetShellVarContext current
    !insertmacro WAIT_UNTIL_CLOSED
    Delete "$SMPROGRAMS\Kanabell.lnk"
    ; Only what the installer put there, so that nothing else in the folder is lost.
    !include "${REMOVE}"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    ; Run in place, the uninstaller cannot delete itself: a copy of it does so after it ends.
    ${If} ${FileExists} "$INSTDIR\uninstall.exe"
        Exec '"$INSTDIR\uninstall.exe" /finish'
    ${EndIf}
SectionEnd
