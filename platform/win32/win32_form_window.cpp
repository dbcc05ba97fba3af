#include "platform/win32/win32_form_window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cwctype>

#include "platform/win32/text.h"
#include "platform/win32/win32_desktop.h"

namespace somorea::platform::win32 {

namespace {

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// The controls' own face, as the form's design gives it to its labels.
const FontDesign kControlFont{"ＭＳ Ｐゴシック", 9, false};

}  // namespace

Win32FormWindow::Win32FormWindow(Win32Desktop& desktop, const FormDesign& design)
    : TopLevelWindow(desktop, SWP_NOZORDER | SWP_NOACTIVATE),
      design_(design),
      menuBar_(CreateMenu()) {
  font_ = createFont(kControlFont);
  create(desktop, kFormClass, Wide(design.caption).c_str(), kFormExStyle, kFormStyle, CW_USEDEFAULT,
         0, desktop.toPixelsX(design.clientWidth), desktop.toPixelsY(design.clientHeight), nullptr,
         menuBar_);
  desktop_.registerForm(this);
  // Picture files dragged from Explorer are chosen like the dialog's choice.
  DragAcceptFiles(hwnd(), TRUE);
}

Win32FormWindow::~Win32FormWindow() {
  desktop_.unregisterForm(this);
  // Off the bar first: each menu destroys its own pop-up.
  while (GetMenuItemCount(menuBar_) > 0) RemoveMenu(menuBar_, 0, MF_BYPOSITION);
  menus_.clear();
  SetMenu(hwnd(), nullptr);
  DestroyMenu(menuBar_);
  if (font_) DeleteObject(font_);
}

void Win32FormWindow::layOut() {
  const int clientWidth = desktop_.toPixelsX(design_.clientWidth);
  const int clientHeight = desktop_.toPixelsY(design_.clientHeight);
  RECT outer{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&outer, kFormStyle, TRUE, kFormExStyle);
  int width = outer.right - outer.left;
  int height = outer.bottom - outer.top;
  SetWindowPos(hwnd(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A menu bar that wraps is taller than one row: correct by what the client area lacks.
  RECT client{};
  GetClientRect(hwnd(), &client);
  width += clientWidth - client.right;
  height += clientHeight - client.bottom;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  SetWindowPos(hwnd(), nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FormWindow::setVisible(bool visible) {
  if (visible && this->visible()) {
    // Shown again while shown, perhaps under other windows: to the front, and activated.
    SetWindowPos(hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(hwnd());
    if (onActivate) onActivate();
    return;
  }
  if (visible == this->visible()) return;
  if (!visible) {
    ShowWindow(hwnd(), SW_HIDE);
    return;
  }
  if (!everShown_) {
    applyTabOrder();
    layOut();
    // As a dialog opens: the focus cues stay hidden until the keyboard is used (Tab, an
    // arrow, Alt), so that a mouse user sees no focus rectangle on a clicked button.
    SendMessageW(hwnd(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_SET, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
    everShown_ = true;
  }
  ShowWindow(hwnd(), SW_SHOW);
  SetForegroundWindow(hwnd());
  if (onActivate) onActivate();
}

void Win32FormWindow::keyboard(MSG& msg) {
  if (msg.message == WM_KEYDOWN && msg.hwnd == hwnd()) {
    // Opened, no control has had the keyboard yet: the key goes to the first control in the
    // tab order, as in a dialog just opened. Focused only now, it shows no focus rectangle to
    // a user of the mouse (where the system draws it whatever the window's UI state).
    if (HWND first = GetNextDlgTabItem(hwnd(), nullptr, FALSE)) {
      SetFocus(first);
      msg.hwnd = first;
    }
  }
  if (msg.message == WM_KEYDOWN &&
      (msg.wParam == VK_TAB || (msg.wParam >= VK_LEFT && msg.wParam <= VK_DOWN))) {
    // The keyboard moves the focus: its rectangle shows from now on, as in a dialog.
    SendMessageW(hwnd(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
  }
}

RECT Win32FormWindow::pixels(const ControlPlace& p) const {
  const int x = desktop_.toPixelsX(p.left);
  const int y = desktop_.toPixelsY(p.top);
  return {x, y, x + desktop_.toPixelsX(p.width), y + desktop_.toPixelsY(p.height)};
}

HFONT Win32FormWindow::createFont(const FontDesign& design) const {
  return CreateDesignFont(design, DesignEmPixels(design, desktop_.dpiY()));
}

HWND Win32FormWindow::addControl(const wchar_t* className, const std::string& text, DWORD style,
                                 const ControlPlace& place, int heightExtra) {
  const RECT r = pixels(place);
  const UINT id = newCommandId();
  HWND control = CreateWindowExW(0, className, Wide(text).c_str(), kChild | style, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top + heightExtra, hwnd(),
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                 desktop_.instance(), nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (place.tabIndex >= 0 && (style & WS_TABSTOP)) tabOrder_.emplace_back(place.tabIndex, control);
  return control;
}

CommandButton& Win32FormWindow::addCommandButton(const std::string& caption,
                                                 const ControlPlace& place, bool enabled) {
  HWND button = addControl(L"BUTTON", caption, BS_PUSHBUTTON | WS_TABSTOP, place);
  EnableWindow(button, enabled);
  auto control = std::make_shared<Win32CommandButton>(button, caption);
  onCommand(static_cast<UINT>(GetDlgCtrlID(button)),
            [c = control.get()](WORD code) { c->command(code); });
  controls_.push_back(control);
  return *control;
}

ComboBox& Win32FormWindow::addComboBox(const std::string& text,
                                       const std::vector<std::string>& items,
                                       const ControlPlace& place) {
  // A combo box's height includes its drop-down list.
  const int itemHeight = desktop_.toPixelsY(place.height);
  HWND combo = addControl(WC_COMBOBOXW, "", CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, place,
                          itemHeight * static_cast<int>(items.size() + 1));
  for (const std::string& item : items) {
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
  }
  SetWindowTextW(combo, Wide(text).c_str());
  auto control = std::make_shared<Win32ComboBox>(combo);
  onCommand(static_cast<UINT>(GetDlgCtrlID(combo)),
            [c = control.get()](WORD code) { c->command(code); });
  controls_.push_back(control);
  return *control;
}

CheckBox& Win32FormWindow::addCheckBox(const std::string& caption, const ControlPlace& place) {
  HWND box = addControl(L"BUTTON", caption, BS_3STATE | WS_TABSTOP, place);
  auto control = std::make_shared<Win32CheckBox>(box);
  onCommand(static_cast<UINT>(GetDlgCtrlID(box)),
            [c = control.get()](WORD code) { c->command(code); });
  controls_.push_back(control);
  return *control;
}

Label& Win32FormWindow::addLabel(const LabelDesign& design) {
  // SS_NOTIFY: the label takes the pointer, so that its hint can show.
  DWORD style = SS_OWNERDRAW | SS_NOTIFY;
  if (design.border) style |= WS_BORDER;
  HWND label = addControl(L"STATIC", design.caption, style, design.place);
  auto control = std::make_shared<Win32Label>(label, design, desktop_.dpiY());
  control->setCaption(design.caption);
  labels_.push_back(control.get());
  controls_.push_back(control);
  return *control;
}

ImageBox& Win32FormWindow::addImage(const ControlPlace& place) {
  auto control = std::make_shared<Win32ImageBox>(desktop_, hwnd(), pixels(place));
  controls_.push_back(control);
  return *control;
}

Menu& Win32FormWindow::addMenu(const std::string& caption) {
  menus_.push_back(std::make_unique<Win32Menu>(*this, caption));
  updateMenuBar();
  return *menus_.back();
}

void Win32FormWindow::updateMenuBar() {
  // Taking a pop-up off the bar keeps it: it still opens at the pointer.
  while (GetMenuItemCount(menuBar_) > 0) RemoveMenu(menuBar_, 0, MF_BYPOSITION);
  for (const auto& menu : menus_) {
    if (!menu->visible()) continue;
    AppendMenuW(menuBar_, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(menu->popup()),
                Wide(menu->caption()).c_str());
  }
  DrawMenuBar(hwnd());
}

int Win32FormWindow::menuBarPositionOf(wchar_t key) const {
  const auto upper = static_cast<wchar_t>(std::towupper(key));
  int position = 0;
  for (const auto& menu : menus_) {
    if (!menu->visible()) continue;
    if (menu->accessKey() && static_cast<wchar_t>(menu->accessKey()) == upper) return position;
    ++position;
  }
  return -1;
}

// The form's icon as the tray shows it.
IconHandle Win32FormWindow::icon() const { return HandleValue(desktop_.smallProgramIcon()); }

void Win32FormWindow::popupMenu(Menu& menu) {
  auto& native = static_cast<Win32Menu&>(menu);
  POINT at{};
  GetCursorPos(&at);
  // Without the foreground the menu would not close when the user clicks elsewhere.
  SetForegroundWindow(hwnd());
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(native.popup(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_LEFTALIGN,
                     at.x, at.y, 0, hwnd(), nullptr));
  PostMessageW(hwnd(), WM_NULL, 0, 0);
  if (Win32MenuItem* item = native.item(chosen)) item->choose();
}

void Win32FormWindow::applyTabOrder() {
  std::stable_sort(tabOrder_.begin(), tabOrder_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  HWND after = HWND_TOP;
  for (const auto& entry : tabOrder_) {
    SetWindowPos(entry.second, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    after = entry.second;
  }
  // A label that names a control stands just before it, where a screen reader looks for the
  // name. It takes no focus: the tab order stays.
  for (Win32Label* label : labels_) {
    if (!label->labelled()) continue;
    HWND before = GetWindow(label->labelled(), GW_HWNDPREV);
    if (before == label->hwnd()) continue;
    SetWindowPos(label->hwnd(), before ? before : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

LRESULT Win32FormWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT client{};
      GetClientRect(hwnd(), &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_COMMAND: {
      const auto found = commands_.find(LOWORD(wParam));
      if (found != commands_.end()) found->second(HIWORD(wParam));
      return 0;
    }
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      for (Win32Label* label : labels_) {
        if (label->hwnd() != item.hwndItem) continue;
        label->draw(item);
        return TRUE;
      }
      break;
    }
    case WM_MOUSEMOVE:
      // Also the tray icon's messages: the icon's record names this message as its callback,
      // with the mouse message in place of x.
      if (onMouseMove) {
        onMouseMove(ButtonsOf(wParam), ShiftOf(wParam), desktop_.toTwipsX(GET_X_LPARAM(lParam)),
                    desktop_.toTwipsY(GET_Y_LPARAM(lParam)));
      }
      return 0;
    case WM_DROPFILES: {
      auto* drop = reinterpret_cast<HDROP>(wParam);
      std::wstring file;
      // One file only, as the dialog chooses one.
      if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        file.resize(DragQueryFileW(drop, 0, nullptr, 0));
        file.resize(DragQueryFileW(drop, 0, file.data(), static_cast<UINT>(file.size() + 1)));
      }
      DragFinish(drop);
      if (!file.empty() && onFileDrop) onFileDrop(Utf8(file));
      return 0;
    }
    case WM_ACTIVATE:
      // As the dialog manager does: the focus goes back to the control that had it when the
      // window was left (a message box, a frame, another program).
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        lastFocus_ = focus && IsChild(hwnd(), focus) ? focus : nullptr;
        return 0;
      }
      if (lastFocus_ && IsWindow(lastFocus_) && IsWindowEnabled(lastFocus_)) {
        SetFocus(lastFocus_);
        return 0;
      }
      break;
    case DM_GETDEFID: {
      // The dialog manager (IsDialogMessage) asks which button Enter presses: as in a dialog,
      // the push button that has the focus.
      HWND focus = GetFocus();
      if (focus && IsChild(hwnd(), focus) &&
          (SendMessageW(focus, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON)) {
        return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
      }
      return 0;
    }
    case WM_MENUCHAR:
      // Alt and a letter that no caption on the bar marks (the Japanese "ヘルプ" shows none):
      // the menu whose access key it is drops down, as a marked one would.
      if (reinterpret_cast<HMENU>(lParam) == menuBar_) {
        if (const int position = menuBarPositionOf(static_cast<wchar_t>(LOWORD(wParam)));
            position >= 0) {
          return MAKELRESULT(position, MNC_EXECUTE);
        }
      }
      break;
    case WM_CLOSE:
      // The close box ends the program; the program does that in its own order.
      if (onCloseRequest) onCloseRequest();
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // The process may be ended once this returns: the program ends here, in order.
      if (wParam) desktop_.requestEnd();
      return 0;
    default:
      break;
  }
  return NativeWindow::handle(message, wParam, lParam);
}

}  // namespace somorea::platform::win32
