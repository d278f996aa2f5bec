#pragma once
#include "backup/TransferSettings.h"

namespace arap {

/// One file for the chunked upload: what the upload reads besides the settings.
struct NetdiskFileJob {
    QString accessToken;
    int itemNo = 1;
    QString remotePath;
    QString localFile;
};

/// Uploads one file to the cloud disk: cuts it into 4 MiB part files in B_N_BlockList (removed
/// again before it returns), sends precreate with the parts' MD5s, each part to superfile2,
/// and create with the MD5s the service reported. Returns an empty text when the file was
/// created, else one failure text beginning with "序号" and the item number; a failure that
/// raises is logged under "S_10006" (secrets hidden). Never throws.
QString NetdiskChunkedUpload(const TransferSettings& settings, const NetdiskFileJob& job);

/// Verifies the cloud-disk settings (mode 0: uploads the verification file) or uploads every
/// file of `files` (mode 1), after making sure a token is at hand: exchanged from the code when
/// none is stored, renewed when the stored one is 28 days old by date. Returns the texts of the
/// files joined, empty when all went up. When a grant stored a new token, `renewed` receives
/// it. Never throws.
QString NetdiskVerifyAndUpload(const TransferSettings& settings, const TransferFiles& files,
                               int mode, NetdiskToken* renewed = nullptr);

} // namespace arap
