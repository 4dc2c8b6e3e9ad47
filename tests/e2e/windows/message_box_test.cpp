// Started from the desktop, kestrum.exe has no standard handles: its failures must reach the
// player in a message box. Runs on a display (under Wine: an X server).
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

struct FoundBox {
  HWND box = nullptr;
  std::wstring text;
};

BOOL CALLBACK collectText(HWND child, LPARAM found) {
  wchar_t className[64] = {};
  ::GetClassNameW(child, className, 64);
  if (std::wstring(className) == L"Static") {
    wchar_t text[1024] = {};
    ::GetWindowTextW(child, text, 1024);
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the callback's argument is an integer by type
    reinterpret_cast<FoundBox*>(found)->text += text;
  }
  return TRUE;
}

// Starts the game as the desktop does: no console and no standard handles.
PROCESS_INFORMATION startFromTheDesktop(const std::wstring& arguments) {
  std::wstring line = L"\"" KESTRUM_BINARY_W L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;  // all three left null
  PROCESS_INFORMATION process{};
  EXPECT_TRUE(::CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                               nullptr, nullptr, &startup, &process));
  return process;
}

FoundBox waitForBox(DWORD processId) {
  FoundBox found;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    for (HWND window = ::FindWindowW(nullptr, L"kestrum"); window != nullptr;
         window = ::FindWindowExW(nullptr, window, nullptr, L"kestrum")) {
      DWORD owner = 0;
      ::GetWindowThreadProcessId(window, &owner);
      if (owner == processId) {
        found.box = window;
        ::EnumChildWindows(window, collectText, reinterpret_cast<LPARAM>(&found));
        return found;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return found;
}

TEST(DesktopStart, ACommandLineMistakeIsShownInAMessageBox) {
  const PROCESS_INFORMATION game = startFromTheDesktop(L"--no-such-option");
  const FoundBox box = waitForBox(game.dwProcessId);
  ASSERT_NE(box.box, nullptr) << "no message box appeared";
  EXPECT_NE(box.text.find(L"--no-such-option"), std::wstring::npos);
  EXPECT_NE(box.text.find(L"kestrum --help"), std::wstring::npos);
  ::PostMessageW(box.box, WM_COMMAND, IDOK, 0);
  ASSERT_EQ(::WaitForSingleObject(game.hProcess, 30000), WAIT_OBJECT_0);
  DWORD code = 0;
  ::GetExitCodeProcess(game.hProcess, &code);
  EXPECT_EQ(code, 2U);
  ::CloseHandle(game.hThread);
  ::CloseHandle(game.hProcess);
}

}  // namespace
