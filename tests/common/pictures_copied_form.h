#pragma once
// The plain road beside the pictures a window's snapshots share: a window
// whose document shares no picture with its snapshots. Each one taken, the
// document's pictures become a copy of their own, as when every snapshot
// copied them.

#include "editor/childform.h"
#include "tests/common/picture_store.h"

namespace kuvo_test {

class PicturesCopiedForm : public TChildForm {
public:
    using TChildForm::TChildForm;
    void PushUndo(const AnsiString& caption) override
    {
        TChildForm::PushUndo(caption);
        PageData->Images->Swap(*DeepCopy(*PageData->Images));
    }
};

}  // namespace kuvo_test
