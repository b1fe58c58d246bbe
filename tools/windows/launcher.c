// The courseware.exe a pupil starts: a 32-bit program whose headers Windows XP still accepts, so
// that on a Windows older than the unit needs (7 SP1) the pupil reads why in Arabic instead of the
// loader's refusal of courseware-unit.exe. Elsewhere it starts the unit beside it with the same
// arguments, start-up settings and right to come to the front, and ends with the unit's status.
// No C runtime: only functions that Windows XP's kernel32 and user32 export.
#include <windows.h>

#include "unit_title.h"

static const wchar_t kTitle[] = UNIT_TITLE_WIDE;
static const wchar_t kTooOld[] =
    L"يحتاج هذا البرنامج إلى Windows 7 مع حزمة الخدمة الأولى (SP1) أو أحدث.";
static const wchar_t kWrongWidth[] =
    L"هذه النسخة لـ Windows 64 بت؛ استعمل على هذا الحاسب نسخة 32 بت.";
static const wchar_t kCannotStart[] =
    L"تعذّر تشغيل courseware-unit.exe (الخطأ %lu)؛ انسخ المجلد كاملًا مرة أخرى.";
static const wchar_t kUnit[] = L"courseware-unit.exe";

// Out of the stack: without the C runtime there is no stack probe for large frames.
static wchar_t unitPath[32768];
static wchar_t commandLine[32768];
static wchar_t message[512];
static STARTUPINFOW startup;
static OSVERSIONINFOEXW wanted;

static void say(const wchar_t* text) {
  MessageBoxW(NULL, text, kTitle, MB_OK | MB_ICONSTOP | MB_RTLREADING | MB_RIGHT);
}

static BOOL atLeastWindows7Sp1(void) {
  wanted.dwOSVersionInfoSize = sizeof wanted;
  wanted.dwMajorVersion = 6;
  wanted.dwMinorVersion = 1;
  wanted.wServicePackMajor = 1;
  DWORDLONG mask = VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_MINORVERSION, VER_GREATER_EQUAL);
  mask = VerSetConditionMask(mask, VER_SERVICEPACKMAJOR, VER_GREATER_EQUAL);
  return VerifyVersionInfoW(&wanted, VER_MAJORVERSION | VER_MINORVERSION | VER_SERVICEPACKMAJOR,
                            mask);
}

// The unit's path (this program's folder) in quotes, then this program's arguments.
static BOOL unitCommandLine(void) {
  DWORD n = GetModuleFileNameW(NULL, unitPath, ARRAYSIZE(unitPath));
  if (n == 0 || n >= ARRAYSIZE(unitPath)) return FALSE;
  while (n > 0 && unitPath[n - 1] != L'\\') --n;
  if (n + ARRAYSIZE(kUnit) > ARRAYSIZE(unitPath)) return FALSE;
  for (DWORD i = 0; i < ARRAYSIZE(kUnit); ++i) unitPath[n + i] = kUnit[i];

  const wchar_t* rest = GetCommandLineW();
  if (*rest == L'"') {
    for (++rest; *rest && *rest != L'"'; ++rest) {
    }
    if (*rest) ++rest;
  } else {
    while (*rest && *rest != L' ' && *rest != L'\t') ++rest;
  }
  DWORD at = 0;
  const DWORD room = ARRAYSIZE(commandLine) - 1;
  commandLine[at++] = L'"';
  for (const wchar_t* c = unitPath; *c && at < room; ++c) commandLine[at++] = *c;
  if (at < room) commandLine[at++] = L'"';
  for (; *rest && at < room; ++rest) commandLine[at++] = *rest;
  if (*rest) return FALSE;
  commandLine[at] = 0;
  return TRUE;
}

static DWORD run(void) {
  if (!atLeastWindows7Sp1()) {
    say(kTooOld);
    return 1;
  }
  if (!unitCommandLine()) {
    wsprintfW(message, kCannotStart, (unsigned long)ERROR_FILENAME_EXCED_RANGE);
    say(message);
    return 1;
  }
  // A shortcut's window state and name reach the unit as if it had been started itself.
  GetStartupInfoW(&startup);
  PROCESS_INFORMATION unit;
  // Inherited handles: the unit's messages go where this program's would. Held until it may come
  // to the front as this program, started in front, may: a second unit brings the first up.
  if (!CreateProcessW(unitPath, commandLine, NULL, NULL, TRUE, CREATE_SUSPENDED, NULL, NULL,
                      &startup, &unit)) {
    DWORD error = GetLastError();
    if (error == ERROR_BAD_EXE_FORMAT || error == ERROR_EXE_MACHINE_TYPE_MISMATCH) {
      say(kWrongWidth);
    } else {
      wsprintfW(message, kCannotStart, (unsigned long)error);
      say(message);
    }
    return 1;
  }
  AllowSetForegroundWindow(unit.dwProcessId);
  ResumeThread(unit.hThread);
  CloseHandle(unit.hThread);
  WaitForSingleObject(unit.hProcess, INFINITE);
  DWORD status = 1;
  GetExitCodeProcess(unit.hProcess, &status);
  CloseHandle(unit.hProcess);
  return status;
}

void launch(void) {
  ExitProcess(run());
}
