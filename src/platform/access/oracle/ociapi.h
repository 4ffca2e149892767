/*
 * Gives the driver its own view of the C interface: integer aliases, opaque handle types, numeric
 * constants and Api, a table of function pointers filled by Api::load. The compiler cannot compare
 * any of this with the real library, so a wrong width, parameter order or constant shows only at
 * run time, as a failed call or overwritten memory.
 */
#pragma once

// The few Oracle Call Interface entry points the Oracle driver uses, declared from Oracle's
// published OCI reference (no Oracle header is needed) and resolved at run time from the
// client library (libclntsh.so).

#include <QString>
#include <cstddef>

namespace Access::Oci
{

using ub1 = unsigned char;
using sb1 = signed char;
using ub2 = unsigned short;
using sb2 = short;
using ub4 = unsigned int;
using sb4 = int;
using sword = int;
using uword = unsigned int;
using oraub8 = unsigned long long;
using OraText = unsigned char;

// The handle types stay incomplete, so code can only hold pointers to them. Keeping them distinct
// lets the compiler catch swapped handles, except where a call takes void pointers.
struct OCIEnv;
struct OCIError;
struct OCIServer;
struct OCISvcCtx;
struct OCISession;
struct OCIStmt;
struct OCIDefine;
struct OCIBind;
struct OCIParam;
struct OCIDescribe;
struct OCILobLocator;
struct OCIDateTime;
struct OCISnapshot;

// Return codes.
constexpr sword SUCCESS = 0;
// The call worked and left a diagnostic behind; the driver counts it as success.
constexpr sword SUCCESS_WITH_INFO = 1;
// Fetching past the last row gives this, so it has to be tested before a code is treated as an
// error.
constexpr sword NO_DATA = 100;
constexpr sword ERROR = -1;
constexpr sword INVALID_HANDLE = -2;

// Modes.
constexpr ub4 DEFAULT = 0;
// THREADED and OBJECT are bits, combined with | when the environment is created.
constexpr ub4 THREADED = 0x1;
constexpr ub4 OBJECT = 0x2;
constexpr ub4 DESCRIBE_ONLY = 0x10;
// Makes the execute call itself commit, which saves a separate commit call.
constexpr ub4 COMMIT_ON_SUCCESS = 0x20;
constexpr ub4 CRED_RDBMS = 1;
constexpr ub4 NTV_SYNTAX = 1;
constexpr ub2 FETCH_NEXT = 2;
constexpr ub1 ONE_PIECE = 0;
constexpr ub1 SQLCS_IMPLICIT = 1;
constexpr ub1 SQLCS_NCHAR = 2;

// Handle and descriptor types.
constexpr ub4 HTYPE_ENV = 1;
constexpr ub4 HTYPE_ERROR = 2;
constexpr ub4 HTYPE_SVCCTX = 3;
constexpr ub4 HTYPE_STMT = 4;
constexpr ub4 HTYPE_DESCRIBE = 7;
constexpr ub4 HTYPE_SERVER = 8;
constexpr ub4 HTYPE_SESSION = 9;
// A descriptor must be freed with the same type number it was allocated with.
constexpr ub4 DTYPE_LOB = 50;
constexpr ub4 DTYPE_PARAM = 53;
constexpr ub4 DTYPE_TIMESTAMP = 68;
constexpr ub4 DTYPE_TIMESTAMP_TZ = 69;
constexpr ub4 DTYPE_TIMESTAMP_LTZ = 70;

// Attributes of handles.
constexpr ub4 ATTR_SERVER = 6;
constexpr ub4 ATTR_SESSION = 7;
constexpr ub4 ATTR_ROW_COUNT = 9;
constexpr ub4 ATTR_PREFETCH_ROWS = 11;
constexpr ub4 ATTR_PARAM_COUNT = 18;
constexpr ub4 ATTR_USERNAME = 22;
constexpr ub4 ATTR_PASSWORD = 23;
constexpr ub4 ATTR_STMT_TYPE = 24;
// Attributes of column descriptions.
constexpr ub4 ATTR_DATA_SIZE = 1;
constexpr ub4 ATTR_DATA_TYPE = 2;
constexpr ub4 ATTR_NAME = 4;
constexpr ub4 ATTR_PRECISION = 5;
// Also the number of ATTR_SERVER: an attribute number has a meaning only together with the handle
// type passed beside it.
constexpr ub4 ATTR_SCALE = 6;
constexpr ub4 ATTR_IS_NULL = 7;
constexpr ub4 ATTR_CHARSET_FORM = 32;
// Length in characters, where ATTR_DATA_SIZE counts bytes.
constexpr ub4 ATTR_CHAR_SIZE = 286;

// Statement types.
constexpr ub2 STMT_SELECT = 1;
constexpr ub2 STMT_CREATE = 5;
constexpr ub2 STMT_DROP = 6;
constexpr ub2 STMT_ALTER = 7;

// External data types.
constexpr ub2 SQLT_CHR = 1;
constexpr ub2 SQLT_NUM = 2;
constexpr ub2 SQLT_INT = 3;
constexpr ub2 SQLT_FLT = 4;
constexpr ub2 SQLT_STR = 5;
constexpr ub2 SQLT_LNG = 8;
constexpr ub2 SQLT_RID = 11;
constexpr ub2 SQLT_DAT = 12;
// The machine's own float, used as a fetch type; SQLT_IBFLOAT is what a BINARY_FLOAT column is
// described as. The double pair works the same way.
constexpr ub2 SQLT_BFLOAT = 21;
constexpr ub2 SQLT_BDOUBLE = 22;
constexpr ub2 SQLT_BIN = 23;
constexpr ub2 SQLT_LBI = 24;
constexpr ub2 SQLT_AFC = 96;
constexpr ub2 SQLT_IBFLOAT = 100;
constexpr ub2 SQLT_IBDOUBLE = 101;
constexpr ub2 SQLT_RDD = 104;
constexpr ub2 SQLT_CLOB = 112;
constexpr ub2 SQLT_BLOB = 113;
constexpr ub2 SQLT_TIMESTAMP = 187;
constexpr ub2 SQLT_TIMESTAMP_TZ = 188;
constexpr ub2 SQLT_INTERVAL_YM = 189;
constexpr ub2 SQLT_INTERVAL_DS = 190;
constexpr ub2 SQLT_TIMESTAMP_LTZ = 232;
constexpr ub2 SQLT_BOL = 252;

// The Unicode character set the environment is created with: cells are UTF-8.
constexpr ub2 AL32UTF8 = 873;

// One client library's functions. The pointers have no initialisers: make_unique<Api>() starts
// them as null, while a plain local Api would hold garbage until each is set.
struct Api {
    QString fileName;
    sword (*EnvNlsCreate)(OCIEnv **envp, ub4 mode, void *ctxp, void *malocfp, void *ralocfp,
                          void *mfreefp, size_t xtramemSz, void **usrmempp, ub2 charset,
                          ub2 ncharset);
    // The result comes back through a void **, hence the casts at the callers.
    sword (*HandleAlloc)(const void *parent, void **handle, ub4 type, size_t xtramemSz,
                         void **usrmempp);
    sword (*HandleFree)(void *handle, ub4 type);
    sword (*DescriptorAlloc)(const void *parent, void **descriptor, ub4 type, size_t xtramemSz,
                             void **usrmempp);
    sword (*DescriptorFree)(void *descriptor, ub4 type);
    sword (*ServerAttach)(OCIServer *server, OCIError *error, const OraText *dblink, sb4 dblinkLen,
                          ub4 mode);
    sword (*ServerDetach)(OCIServer *server, OCIError *error, ub4 mode);
    // For text the size is its length in bytes; the driver passes 0 when the attribute is a handle
    // or a plain number.
    sword (*AttrSet)(void *handle, ub4 handleType, void *attribute, ub4 size, ub4 attrType,
                     OCIError *error);
    // The size pointer may be null for fixed-size attributes. Text such as a column name needs it,
    // since the length is reported there.
    sword (*AttrGet)(const void *handle, ub4 handleType, void *attribute, ub4 *size, ub4 attrType,
                     OCIError *error);
    sword (*SessionBegin)(OCISvcCtx *svc, OCIError *error, OCISession *session, ub4 credentials,
                          ub4 mode);
    sword (*SessionEnd)(OCISvcCtx *svc, OCIError *error, OCISession *session, ub4 mode);
    // Record numbers start at 1.
    sword (*ErrorGet)(void *handle, ub4 recordNo, OraText *sqlState, sb4 *errorCode,
                      OraText *buffer, ub4 bufferSize, ub4 type);
    sword (*StmtPrepare)(OCIStmt *stmt, OCIError *error, const OraText *text, ub4 textLen,
                         ub4 language, ub4 mode);
    // iters is 0 to execute a query without fetching and 1 to run another statement once.
    sword (*StmtExecute)(OCISvcCtx *svc, OCIStmt *stmt, OCIError *error, ub4 iters, ub4 rowOffset,
                         const OCISnapshot *snapIn, OCISnapshot *snapOut, ub4 mode);
    sword (*StmtFetch2)(OCIStmt *stmt, OCIError *error, ub4 rows, ub2 orientation, sb4 fetchOffset,
                        ub4 mode);
    // Positions start at 1. The caller frees the returned parameter descriptor.
    sword (*ParamGet)(const void *handle, ub4 handleType, OCIError *error, void **param,
                      ub4 position);
    // Only addresses are registered: value, indicator, length and code must stay where they are
    // for as long as rows are fetched.
    sword (*DefineByPos)(OCIStmt *stmt, OCIDefine **define, OCIError *error, ub4 position,
                         void *value, sb4 valueSize, ub2 dataType, void *indicator,
                         ub2 *returnLength, ub2 *returnCode, ub4 mode);
    // The value is read when the statement executes, so its memory must live until then.
    sword (*BindByName)(OCIStmt *stmt, OCIBind **bind, OCIError *error, const OraText *placeholder,
                        sb4 placeholderLen, void *value, sb4 valueSize, ub2 dataType,
                        void *indicator, ub2 *actualLength, ub2 *returnCode, ub4 maxArrayLen,
                        ub4 *currentElements, ub4 mode);
    sword (*TransCommit)(OCISvcCtx *svc, OCIError *error, ub4 flags);
    sword (*TransRollback)(OCISvcCtx *svc, OCIError *error, ub4 flags);
    sword (*LobGetLength2)(OCISvcCtx *svc, OCIError *error, OCILobLocator *lob, oraub8 *length);
    // Both amounts go in as the wanted length and come back as what was read. The offset starts at
    // 1.
    sword (*LobRead2)(OCISvcCtx *svc, OCIError *error, OCILobLocator *lob, oraub8 *byteAmount,
                      oraub8 *charAmount, oraub8 offset, void *buffer, oraub8 bufferLength,
                      ub1 piece, void *context, void *callback, ub2 charsetId, ub1 charsetForm);
    sword (*DateTimeGetDate)(void *handle, OCIError *error, const OCIDateTime *value, sb2 *year,
                             ub1 *month, ub1 *day);
    // The fraction is in nanoseconds.
    sword (*DateTimeGetTime)(void *handle, OCIError *error, OCIDateTime *value, ub1 *hour,
                             ub1 *minute, ub1 *second, ub4 *fraction);
    sword (*DateTimeGetTimeZoneOffset)(void *handle, OCIError *error, const OCIDateTime *value,
                                       sb1 *hour, sb1 *minute);
    sword (*ServerVersion)(void *handle, OCIError *error, OraText *buffer, ub4 bufferSize,
                           ub1 handleType);
    sword (*ServerRelease)(void *handle, OCIError *error, OraText *buffer, ub4 bufferSize,
                           ub1 handleType, ub4 *version);
    // May be called from another thread while a call on the same handle is running.
    sword (*Break)(void *handle, OCIError *error);
    // Follows a Break, so that the interrupted connection can be used again.
    sword (*Reset)(void *handle, OCIError *error);

    // Loads the library (`location`, else libclntsh.so) once per file and binds it.
    static const Api &load(const QString &location);
};

} // namespace Access::Oci
