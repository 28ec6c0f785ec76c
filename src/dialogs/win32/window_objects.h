// Window objects: a window bound to a C++ object through a registry of subclassed windows,
// with virtual handlers for the messages; and dialogs that are such objects and run their own
// template from the table.
#pragma once

#include <windows.h>

#include <map>
#include <string>

namespace tallyfold::win32 {

class WindowObject {
 public:
  virtual ~WindowObject();
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual void TakeFocus();
  virtual void OnSettingChange(const char* section);
  virtual void OnPaint(WPARAM wParam);
  virtual void OnDestroy();
  virtual void OnCommand(int id, HWND control, UINT notification);
  virtual LRESULT OnNotify(int controlId, NMHDR* header);
  virtual void OnLButtonDown(bool doubleClick, int x, int y, UINT keyFlags);
  virtual void OnSysColorChange();
  virtual void OnTimer(UINT_PTR timerId);
  virtual void OnSetFocus();
  virtual void OnKillFocus();
  virtual WPARAM OnChar(WPARAM character);
  virtual WPARAM OnKeyDown(WPARAM keyCode);

  void Attach(HWND window);
  HWND m_handle = nullptr;
};

class DialogObject : public WindowObject {
 public:
  void OnDestroy() override {}

  virtual int GetTemplateIndex() = 0;
  virtual INT_PTR OnDialogDefault(UINT message, WPARAM wParam, LPARAM lParam);
  virtual INT_PTR OnInitDialog(HWND focus, LPARAM lParam);
  virtual INT_PTR OnDialogCommand(int id, HWND control, UINT notification);
  virtual INT_PTR OnDialogNotify(int controlId, NMHDR* header);
  virtual INT_PTR OnDrawItem(int controlId, DRAWITEMSTRUCT* item);
  virtual INT_PTR OnCtlColorEdit(HDC dc, HWND edit);
  virtual INT_PTR OnEraseBkgnd(HDC dc);

  // Index 0 stands for the object's own template.
  INT_PTR RunModal(HWND parent, int index);
  // Index -1 stands for the object's own template.
  HWND RunModeless(HWND parent, int index);
  HWND GetItem(int id) const;
  void SetItemText(int id, const std::string& text);
  std::string GetItemText(int id) const;

  INT_PTR DialogMessage(UINT message, WPARAM wParam, LPARAM lParam);
};

// Which object each subclassed window belongs to, and the procedure it had before.
class InstanceSubclasser {
 public:
  void SubclassWindow(HWND window, WNDPROC procedure, WindowObject* object);
  bool UnsubclassWindow(HWND window);
  WindowObject* LookupObject(HWND window) const;
  LRESULT CallOldProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool IsRegistered(HWND window) const;

 private:
  std::map<HWND, WindowObject*> m_objects;
  std::map<HWND, WNDPROC> m_savedProcedures;
};

InstanceSubclasser& Subclasser();

LRESULT CALLBACK SubclassedWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK DialogObjectProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace tallyfold::win32
