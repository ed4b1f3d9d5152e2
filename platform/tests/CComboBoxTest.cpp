/*
 * Checks that a combo box's selection stays with its entry, not with its index, when entries are
 * inserted or deleted. Each case starts from a fresh box with "a", "b" and "c" and "b" selected,
 * makes one change and compares the result, the texts and the selection.
 */
#include "platform/mfc/CComboBox.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string Texts(const CComboBox& combo)
{
    std::string texts;
    for (int i = 0; i < combo.GetCount(); ++i)
    {
        CString text;
        combo.GetLBText(i, text);
        texts += text.str() + ' ';
    }
    return texts;
}

TEST(CComboBoxTest, InsertingAndDeletingKeepTheSelectionOnItsEntry)
{
    // InsertString returns the new index and DeleteString the number of entries left, so each
    // delete inside the list gives 2. Index -1 appends, and 4 is refused because 3 is the last
    // place for an insert.
    const struct
    {
        const char* what;
        bool insert;
        int index;
        int result;
        const char* texts;
        int selection;
    } cases[] = {
        {"insert before the selection", true, 0, 0, "n a b c ", 2},
        {"insert after the selection", true, 2, 2, "a b n c ", 1},
        {"append", true, -1, 3, "a b c n ", 1},
        {"insert past the end", true, 4, CB_ERR, "a b c ", 1},
        {"delete before the selection", false, 0, 2, "b c ", 0},
        {"delete the selection", false, 1, 2, "a c ", CB_ERR},
        {"delete after the selection", false, 2, 2, "a b ", 1},
        {"delete outside", false, 3, CB_ERR, "a b c ", 1},
    };
    for (const auto& c : cases)
    {
        CComboBox combo;
        // Each entry carries its letter as item data, which shows later that the data moved along
        // with the text.
        for (const char* text : {"a", "b", "c"})
            combo.SetItemData(combo.AddString(text), static_cast<DWORD_PTR>(text[0]));
        combo.SetCurSel(1);
        EXPECT_EQ(c.insert ? combo.InsertString(c.index, "n") : combo.DeleteString(c.index), c.result)
            << c.what;
        EXPECT_EQ(Texts(combo), c.texts) << c.what;
        EXPECT_EQ(combo.GetCurSel(), c.selection) << c.what;
        if (c.selection != CB_ERR)
        {
            EXPECT_EQ(combo.GetItemData(c.selection), static_cast<DWORD_PTR>('b')) << c.what;
        }
    }
}
} // namespace
