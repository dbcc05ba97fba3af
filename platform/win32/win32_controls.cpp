/*
 * Turns notification codes into onClick calls and the interface's setters into window messages.
 * Button, combo box, check box and menu item states live in the native objects and are read back
 * from there, while captions, accessible names and the picture are kept in members. Label and
 * image box paint themselves from those members, so their setters invalidate the window and the
 * drawing follows later. Menu items get their command ids from the form, which routes a choice
 * back to the item.
 */
#include "platform/win32/win32_controls.h"

#include <commctrl.h>

#include <map>

#include "platform/win32/text.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_form_window.h"

namespace somorea::platform::win32 {

namespace {

// The reported length leaves out the closing null, hence the extra unit; the second resize cuts to
// the count really copied, as the first length may be larger than the text.
std::wstring WindowText(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Parent and control together identify the tool, so deleting first replaces an earlier hint
// instead of adding a second one. TTF_SUBCLASS lets the tooltip watch the control's mouse messages
// without the form relaying them.
void AddTool(HWND tip, HWND parent, HWND control, std::wstring& text) {
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = parent;
  tool.uId = reinterpret_cast<UINT_PTR>(control);
  tool.lpszText = text.data();
  SendMessageW(tip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

void SetToolTip(HWND control, const std::string& text) {
  // One tooltip window per form, made with the first hint; it goes with its owner.
  static std::map<HWND, HWND> tips;
  HWND parent = GetParent(control);
  HWND& tip = tips[parent];
  // The map outlives the forms: a window handle can be used again by a later form, whose entry
  // would then name a tooltip that went with the old one. As tip is a reference, the new window is
  // stored in the map.
  if (!tip || !IsWindow(tip)) {
    tip = CreateWindowExW(
        WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, parent, nullptr,
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    if (!tip) return;
  }
  std::wstring wide = Wide(text);
  AddTool(tip, parent, control, wide);
  // The pointer over a combo box rests on its edit field, a window of its own.
  for (HWND child = GetWindow(control, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    AddTool(tip, parent, child, wide);
  }
}

void Win32CommandButton::command(WORD code) {
  if (code == BN_CLICKED && onClick) onClick();
}

void Win32ComboBox::setText(const std::string& text) { SetWindowTextW(combo_, Wide(text).c_str()); }

std::string Win32ComboBox::text() const { return Utf8(WindowText(combo_)); }

void Win32ComboBox::command(WORD code) {
  if (code != CBN_SELCHANGE) return;
  const LRESULT index = SendMessageW(combo_, CB_GETCURSEL, 0, 0);
  // No item is selected, so there is no text to fetch.
  if (index == CB_ERR) return;
  // The edit field takes the chosen item only after this notification: the handler reads it
  // now.
  const LRESULT length = SendMessageW(combo_, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  // CB_GETLBTEXT writes a closing null that the length does not count: a 3-unit item needs 4
  // units, then is cut back to 3.
  std::wstring item(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(combo_, CB_GETLBTEXT, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(item.data()));
  item.resize(static_cast<std::size_t>(length));
  SetWindowTextW(combo_, item.c_str());
  if (onClick) onClick();
}

// Runs onClick for changes made by the program too, as well as for clicks. The early return stops
// a handler that sets the same mark again from calling itself without end, and the mark is sent
// first so that the handler reads the new one.
void Win32CheckBox::setValue(int value) {
  if (value == this->value()) return;
  const WPARAM state = value == 0 ? BST_UNCHECKED : value == 1 ? BST_CHECKED : BST_INDETERMINATE;
  SendMessageW(box_, BM_SETCHECK, state, 0);
  if (onClick) onClick();
}

int Win32CheckBox::value() const {
  switch (SendMessageW(box_, BM_GETCHECK, 0, 0)) {
    case BST_UNCHECKED:
      return 0;
    case BST_CHECKED:
      return 1;
    default:
      return 2;
  }
}

void Win32CheckBox::command(WORD code) {
  if (code != BN_CLICKED) return;
  // The mark is changed here, through setValue, which also runs onClick: 0 becomes 1, 1 becomes 0
  // and 2 becomes 1.
  setValue(value() == 1 ? 0 : 1);
}

void Win32Label::setCaption(const std::string& caption) {
  caption_ = caption;
  // With an accessible name set, the window's text stays that name; the repaint below is then the
  // one thing that shows the new caption.
  if (name_.empty()) SetWindowTextW(label_, Wide(caption).c_str());
  InvalidateRect(label_, nullptr, TRUE);
}

void Win32Label::setAccessibleName(const std::string& name) {
  name_ = name;
  // An empty name hands the window's text back to the caption.
  SetWindowTextW(label_, Wide(name.empty() ? caption_ : name).c_str());
}

void Win32Label::setLabelFor(Control& control) {
  // A control without a window of this kind leaves the earlier target as it was.
  if (const auto* windowed = dynamic_cast<const Win32Windowed*>(&control)) {
    labelled_ = windowed->controlWindow();
  }
}

void Win32Label::draw(const DRAWITEMSTRUCT& item) {
  const RECT& box = item.rcItem;
  // The form's face behind the text: the label has no background of its own.
  FillRect(item.hDC, &box, GetSysColorBrush(COLOR_BTNFACE));
  const std::wstring text = Wide(caption_);
  const SIZE size{box.right - box.left, box.bottom - box.top};
  // The layout is kept between paints and redone when the text or the box size changes.
  if (!text_.fits(text, size)) text_.fit(design_.font, dpi_, text, size, design_.centred);
  text_.draw(item.hDC, box);
}

Win32ImageBox::Win32ImageBox(Win32Desktop& desktop, HWND parent, const RECT& place) {
  create(desktop, kPreviewClass, L"", 0, WS_CHILD | WS_VISIBLE | WS_BORDER, place.left, place.top,
         place.right - place.left, place.bottom - place.top, parent, nullptr);
}

void Win32ImageBox::setAccessibleName(const std::string& name) {
  name_ = name;
  SetWindowTextW(hwnd(), Wide(name).c_str());
}

void Win32ImageBox::setPicture(Picture picture) {
  picture_ = std::move(picture);
  InvalidateRect(hwnd(), nullptr, TRUE);
}

LRESULT Win32ImageBox::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // Reports the background as erased: painting covers the whole client area, and erasing it first
  // would flicker.
  if (message == WM_ERASEBKGND) return 1;
  if (message != WM_PAINT) return NativeWindow::handle(message, wParam, lParam);
  PAINTSTRUCT ps;
  // BeginPaint also marks the area as painted; without it Windows would keep sending WM_PAINT.
  // EndPaint must follow on every path.
  HDC dc = BeginPaint(hwnd(), &ps);
  RECT client{};
  GetClientRect(hwnd(), &client);
  if (picture_) {
    StretchPicture(dc, picture_, client);
  } else {
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  }
  EndPaint(hwnd(), &ps);
  return 0;
}

void Win32MenuItem::setEnabled(bool enabled) {
  EnableMenuItem(menu_, id_, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

bool Win32MenuItem::enabled() const {
  // Either flag counts as not enabled, though setEnabled sets the grayed one.
  return !(GetMenuState(menu_, id_, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
}

void Win32MenuItem::setChecked(bool checked) {
  CheckMenuItem(menu_, id_, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

bool Win32MenuItem::checked() const {
  return (GetMenuState(menu_, id_, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

Win32Menu::Win32Menu(Win32FormWindow& form, std::string caption)
    : form_(form), popup_(CreatePopupMenu()), caption_(std::move(caption)) {}

// The form takes every menu off its bar before its menus go.
Win32Menu::~Win32Menu() { DestroyMenu(popup_); }

MenuItem& Win32Menu::addItem(const std::string& caption) {
  const UINT id = form_.newCommandId();
  AppendMenuW(popup_, MF_STRING, id, Wide(caption).c_str());
  items_.push_back(std::make_unique<Win32MenuItem>(popup_, id, caption));
  // The handler keeps this plain pointer. It stays good as items_ grows, because the vector moves
  // the unique_ptrs and not the items, but it must not be used once the menu is gone.
  Win32MenuItem* item = items_.back().get();
  form_.onCommand(id, [item](WORD) { item->choose(); });
  return *item;
}

Win32MenuItem* Win32Menu::item(UINT id) {
  for (auto& item : items_) {
    if (item->id() == id) return item.get();
  }
  // The id belongs to no item of this menu.
  return nullptr;
}

void Win32Menu::setVisible(bool visible) {
  if (visible == visible_) return;
  // Set before the bar is updated, so that visible() already gives the new state during the
  // update.
  visible_ = visible;
  form_.updateMenuBar();
}

}  // namespace somorea::platform::win32
