; The unit's installer, for the current user (the user's own programs folder, HKCU, no administrator)
; or for every user of the machine (Program Files, HKLM, shortcuts for all; an administrator's
; elevation), chosen on its first page or, silent, by /ALLUSERS or /CURRENTUSER. build.sh passes
; DIST (the pupils' folder), TOOLS (the authors' programs), FILES (the uninstall list it made),
; VERSION (the project's, x.y.z), BITS (32 or 64), ICON, OUTFILE and, to sign, SIGN (a command
; taking the file).
Unicode true
; A 32-bit stub even for the 64-bit programs: on 32-bit Windows it can still say why it stops.
Target x86-unicode
ManifestDPIAware true
ManifestSupportedOS Win7 Win8 Win8.1 Win10
SetCompressor /SOLID lzma

!define PUBLISHER "Velnora"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\courseware"

Name "${TITLE}"
Caption "${TITLE} ${VERSION}"
BrandingText "${PUBLISHER} — ${TITLE} ${VERSION}"
OutFile "${OUTFILE}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "${TITLE}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${TITLE}: برنامج التثبيت"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"
!ifdef SIGN
  !finalize '${SIGN} "%1"' = 0
  !uninstfinalize '${SIGN} "%1"' = 0
!endif

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_INSTDIR "courseware"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!if ${BITS} == 64
  !define MULTIUSER_USE_PROGRAMFILES64
!endif
!include "MultiUser.nsh"
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "WinVer.nsh"
!include "x64.nsh"
!include "FileFunc.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Arabic"

; Windows 7 SP1 is the oldest the programs run on; the 64-bit ones need 64-bit Windows.
!macro REFUSE_UNSUPPORTED
  StrCpy $0 ""
  ${IfNot} ${AtLeastWin7}
    StrCpy $0 old
  ${ElseIf} ${IsWin7}
  ${AndIfNot} ${AtLeastServicePack} 1
    StrCpy $0 old
  ${EndIf}
  ${If} $0 == old
    MessageBox MB_OK|MB_ICONSTOP "يحتاج هذا البرنامج إلى Windows 7 مع حزمة الخدمة الأولى (SP1) أو أحدث." /SD IDOK
    Abort
  ${EndIf}
  !if ${BITS} == 64
    ${IfNot} ${RunningX64}
      MessageBox MB_OK|MB_ICONSTOP "هذه النسخة لـ Windows 64 بت؛ ثبّت على هذا الحاسب نسخة 32 بت." /SD IDOK
      Abort
    ${EndIf}
    SetRegView 64
  !endif
!macroend

Function .onInit
  !insertmacro REFUSE_UNSUPPORTED
  !insertmacro MULTIUSER_INIT
FunctionEnd

Section "الوحدة" SecUnit
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${DIST}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${TITLE}.lnk" "$INSTDIR\courseware.exe"
  CreateShortCut "$DESKTOP\${TITLE}.lnk" "$INSTDIR\courseware.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${TITLE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\courseware.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The driver and the checker, for the people who write the unit's content; pupils do not need them.
Section /o "أدوات المؤلفين" SecTools
  SetOutPath "$INSTDIR"
  File "${TOOLS}\courseware-driver.exe"
  File "${TOOLS}\courseware-check.exe"
SectionEnd

Section "-size"
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Function un.onInit
  !if ${BITS} == 64
    SetRegView 64
  !endif
  ; The copy being removed decides, not the account's default: the entry naming this folder.
  StrCpy $1 $INSTDIR
  !insertmacro MULTIUSER_UNINIT
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 == $1
    Call un.MultiUser.InstallMode.CurrentUser
  ${Else}
    Call un.MultiUser.InstallMode.AllUsers
  ${EndIf}
  StrCpy $INSTDIR $1
FunctionEnd

; Removes only what the installer put there, so a folder the user chose keeps whatever else it held.
Section "Uninstall"
  Delete "$SMPROGRAMS\${TITLE}.lnk"
  Delete "$DESKTOP\${TITLE}.lnk"
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
