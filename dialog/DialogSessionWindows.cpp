#include "dialog/DialogSession.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shobjidl.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace tarvenix {

namespace {

// Releases a COM interface when it goes.
template <typename T>
class ComPointer
{
public:
    ComPointer() = default;
    ~ComPointer()
    {
        if (pointer_ != nullptr)
            pointer_->Release();
    }
    ComPointer(const ComPointer &) = delete;
    ComPointer &operator=(const ComPointer &) = delete;

    T *operator->() const { return pointer_; }
    T **out() { return &pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    T *pointer_ = nullptr;
};

} // namespace

int DialogSession::run(const SaveDialogRequest &request, const Output &output)
{
    // The answer's lines end in "\n" alone, as the window reads them.
    _setmode(_fileno(stdout), _O_BINARY);
    // The thread may already be in a single-threaded apartment (Qt's OLE set-up); any
    // apartment in which the dialog can be created will do.
    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    ComPointer<IFileSaveDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                                reinterpret_cast<void **>(dialog.out())))) {
        output(SaveDialogExchange::cancelledLine());
        return 0;
    }
    const COMDLG_FILTERSPEC types[] = {{L"Fichero de texto (*.txt)", L"*.txt"},
                                       {L"Todos los ficheros (*.*)", L"*.*"}};
    dialog->SetFileTypes(2, types);
    dialog->SetFileTypeIndex(static_cast<UINT>(request.type) + 1);
    dialog->SetDefaultExtension(L"txt");
    dialog->SetFileName(L"Resultado conversi\u00F3n");
    dialog->SetTitle(L"Guardar resultado en fichero...");
    // No folder is named: the system picks one (Documents on first use, then the folder last
    // used), never the working folder, which a shortcut may set to the installation folder.
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    options &= ~static_cast<FILEOPENDIALOGOPTIONS>(FOS_OVERWRITEPROMPT);
    options |= FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR | FOS_PATHMUSTEXIST | FOS_NOREADONLYRETURN;
    dialog->SetOptions(options);

    // The window gone, nobody reads the answer.
    std::thread([] {
        while (std::fgetc(stdin) != EOF) {}
        std::_Exit(0);
    }).detach();
    output(SaveDialogExchange::shownLine(0));
    const HRESULT shown = dialog->Show(reinterpret_cast<HWND>(static_cast<quintptr>(request.window)));
    ComPointer<IShellItem> item;
    PWSTR path = nullptr;
    UINT type = 1;
    if (SUCCEEDED(shown) && SUCCEEDED(dialog->GetResult(item.out())) &&
        SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) && path != nullptr && path[0] != L'\0') {
        dialog->GetFileTypeIndex(&type);
        output(SaveDialogExchange::chosenLine({NativePath(path), type == 2 ? 1 : 0}));
    } else {
        output(SaveDialogExchange::cancelledLine());
    }
    CoTaskMemFree(path);
    if (SUCCEEDED(initialised))
        CoUninitialize();
    return 0;
}

} // namespace tarvenix
