/*
 * Picks the slot-table row for a measurement, clears a record before a load and copies a finished
 * load into the dialog's record. ResetForLoad runs before the link fills the job's record;
 * CopySuccessfulLoad runs after it, and ResultSet tells the link which row of the slot table to
 * ask for.
 */
#include "common/MeasurementRecord.h"

int ResultSetFor(int item, int referenceCircle)
{
    switch (item) {
    case 0:
        // Item 0 gives set 0 for reference circles 0 and 2 and set 1 for any other circle.
        return (referenceCircle == 0 || referenceCircle == 2) ? 0 : 1;
    case 1:
        return referenceCircle == 1 ? 2 : 3;
    case 2:
        return referenceCircle == 1 ? 4 : 5;
    case 11:
        return referenceCircle == 9 ? 14 : 15;
    case 12:
        return 0;
    default:
        // Items 3 to 10 and 13 to 17 move up by three: item 5 gives set 8 and item 17 gives set
        // 20, the last row.
        if ((item >= 3 && item <= 10) || (item >= 13 && item <= 17))
            return item + 3;
        return 0;
    }
}

int MeasurementRecord::ResultSet() const
{
    return ResultSetFor(codes[6], codes[3]);
}

void MeasurementRecord::ResetForLoad(const SlotTable& defaults)
{
    pixels.clear();
    // Releasing the memory makes the empty vector mean "no buffer".
    pixels.shrink_to_fit();
    pictureWidth = 1;
    pictureHeight = 1;
    pictureMode = 0;
    hasPicture = 0;
    palette.fill(0);
    codes.fill(0);
    for (auto& t : texts)
        t.clear();
    for (auto& s : stamps)
        s.clear();
    // The reading of parameters zeroes the entries the instrument has no value for, so the table
    // must come back from the defaults each time.
    slotTable = defaults;
}

void CopySuccessfulLoad(const MeasurementRecord& job, MeasurementRecord& dialog,
                        const LanguageTexts& languageTexts, IPictureReceiver* pictures)
{
    dialog.codes = job.codes;
    dialog.values = job.values;
    dialog.stamps = job.stamps;
    dialog.slotTable = job.slotTable;

    // The instrument's work name and operator replace the comments' first
    // two entries only when it sent them.
    if (!job.texts[8].empty()) {
        dialog.texts[8] = job.texts[8];
        dialog.texts[0] = languageTexts[TEXT_WORK_NAME_TITLE];
    }
    if (!job.texts[9].empty()) {
        dialog.texts[9] = job.texts[9];
        dialog.texts[1] = languageTexts[TEXT_OPERATOR_TITLE];
    }

    dialog.pictureWidth = job.pictureWidth;
    dialog.pictureHeight = job.pictureHeight;
    dialog.pictureMode = job.pictureMode;
    // The size goes to the receiver even without pixels, so the scaling at the end works from the
    // new source size.
    if (pictures)
        pictures->SetSourceSize(job.pictureWidth, job.pictureHeight);
    if (!job.pixels.empty()) {
        dialog.palette = job.palette;
        if (pictures) {
            pictures->SetPalette(job.palette.data());
            pictures->DrawPixels(job.pixels.data(), job.pictureWidth, job.pictureHeight);
        }
        dialog.hasPicture = 1;
    } else {
        // With no pixels the dialog keeps its old palette.
        dialog.hasPicture = 0;
    }
    if (pictures)
        pictures->ScaleToDisplay();
}
