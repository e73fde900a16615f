#pragma once

#include <QHash>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <memory>

#include "InvoicePrintInput.h"
#include "NotesPrompt.h"
#include "PrintStaging.h"

class BackupActions;
struct StoreChange;
class ChangeFeed;
class Database;
class InvoiceEditor;
class InvoiceRegister;
class InvoiceStateActions;
class InvoicePrintCommands;
class RowSet;
class DatabaseCheckStatus;
class DataGrid;
class DbEdit;
class DbRichEdit;
class DbCheckBox;
class DbLookupComboBox;
class DbDatePicker;
class QDialog;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QTabWidget;
class QTimer;
class QLabel;

// The main window: invoice editor and register, owner of the database connection, of every
// shared row set and of the other windows, which it shows modally.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Opens the database in `dataFolder`, or the server `serverUrl` names (FormCreate). A
    // failure is shown and the window still opens, empty.
    explicit TForm1(const QString& dataFolder, QWidget* parent = nullptr,
                    const QString& serverUrl = {});
    ~TForm1() override;

    // The other windows, registered by the program entry under their class names.
    void setWindow(const QString& className, QDialog* window);
    QDialog* window(const QString& className) const;

    QString dataFolder() const { return dataFolder_; }
    Database* cnn() const { return cnn_.get(); }
    RowSet* titleqry() const { return titleqry_; }
    RowSet* detailqry() const { return detailqry_; }
    RowSet* ghqry() const { return ghqry_; }
    RowSet* xhqry() const { return xhqry_; }
    RowSet* spqry() const { return spqry_; }
    RowSet* userqry() const { return userqry_; }
    RowSet* fpdzqry() const { return fpdzqry_; }
    DataGrid* hgrid() const { return hgrid_; }
    DataGrid* DBGridEh2() const { return DBGridEh2_; }
    DataGrid* DBGridEh3() const { return DBGridEh3_; }
    QProgressBar* pgb() const { return pgb_; }
    QString connectionError() const { return connectionError_; }
    QString readOnlyNotice() const { return readOnlyNotice_; }
    BackupActions* backupActions() const { return backupActions_; }
    InvoiceRegister* invoiceRegister() const { return register_; }
    InvoiceEditor* invoiceEditor() const { return editor_; }
    // The 作废/红字 commands on the current invoice.
    InvoiceStateActions* stateActions() const { return stateActions_; }

    // Handlers of the window.
    void FormShow();
    void FormActivate();
    void exitbtnClick();
    void Timer1Timer();
    bool FormKeyPress(QObject* target, int key);
    void SpeedButton3Click();
    // `column` names the header column that changed; empty when another invoice became current.
    void titledstDataChange(const QString& column = {});
    void fpno1Change();
    void hgridEnter();
    void DBGridEh2DblClick();
    void reloadLines();
    void kpEnter();
    void kpChange(const QDate& date);
    void hsdjClick();
    void DBGridEh2TitleBtnClick(const QString& column);
    void addbtnClick();
    void copybtnClick();
    void savebtnClick();
    void delbtnClick();
    // Asks for a corrected number of the current invoice; fpno1 itself stays read-only.
    void fpnobtnClick();
    void mmxzClick();
    void N12Click();
    void N13Click();
    void N14Click();
    void N15Click();
    // "刷新" (F5): reads the open lists again on either store.
    void RefreshItemClick();
    void prnbtnClick();
    void prnsetbtnClick();
    void DBLookupComboBox1Click();
    void DBLookupComboBox2Click();
    void hgridColumns0EditButtonClick();
    void BitBtn1Click();
    // The current invoice as the editor shows it, for printing. Walks the lines (posting a line
    // being edited), so the last line is current afterwards.
    InvoicePrintInput currentPrintInput();
    InvoicePrintCommands* printCommands() const { return printCommands_; }
    QMenu* PopupMenu2() const { return PopupMenu2_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void lockEditingWhenReadOnly();
    bool isReadOnly() const;
    void createQueries();
    void buildToolbar();
    QWidget* buildEditorTab();
    QWidget* buildHeaderPanel();
    QWidget* buildCipherPanel();
    QWidget* buildLinePanel();
    QWidget* buildSellerPanel();
    QWidget* buildRegisterTab();
    void buildStatusBar();
    void buildToolsMenu();
    void buildLineMenu();
    void connectInvoiceLogic();
    void connectPrinting();
    void connectWindowButtons();
    void showWindow(const QString& className);
    void showGoods(const QString& mode, const QString& pickRefusal = {});
    QString askInvoiceNumber(const QString& title, const QString& typed = {}, qint64 exceptCid = 0);
    void showSearchTextOfList();
    void showSortMarker();
    void bindControls();
    void showMmxz();
    void showOwnDateAndParties(const QString& column);
    void focusNextTextField(QWidget* from);
    // "您修改了这笔记录,要保存吗?" when an edit is pending; Yes saves. False when the save failed
    // or the user chose Cancel (when offered); after No the edit stays pending.
    bool askToSavePending(QMessageBox::StandardButtons buttons = QMessageBox::Yes |
                                                                 QMessageBox::No);
    void refreshOpenLists();
    void reloadLinesSoon();
    void followOtherDesks();
    void sayOthersChanged(const QList<StoreChange>& changes);

    QString dataFolder_;
    QString serverUrl_;
    QString connectionError_;
    QString readOnlyNotice_;
    std::unique_ptr<Database> cnn_;
    RowSet* titleqry_ = nullptr;
    RowSet* detailqry_ = nullptr;
    RowSet* ghqry_ = nullptr;
    RowSet* xhqry_ = nullptr;
    RowSet* spqry_ = nullptr;
    RowSet* userqry_ = nullptr;
    RowSet* fpdzqry_ = nullptr;
    RowSet* set1qry_ = nullptr;
    RowSet* set2qry_ = nullptr;
    RowSet* set3qry_ = nullptr;
    InvoiceRegister* register_ = nullptr;
    InvoiceEditor* editor_ = nullptr;
    InvoiceStateActions* stateActions_ = nullptr;

    QHash<QString, QPointer<QDialog>> windows_;
    QTabWidget* PageControl1_ = nullptr;
    QWidget* TabSheet1_ = nullptr;
    QWidget* TabSheet2_ = nullptr;
    QLineEdit* lcEdit_ = nullptr;
    QPushButton* prnbtn_ = nullptr;
    DataGrid* hgrid_ = nullptr;
    DataGrid* DBGridEh2_ = nullptr;
    DataGrid* DBGridEh3_ = nullptr;
    QHash<QString, DbEdit*> edits_;
    DbRichEdit* xhmc_ = nullptr;
    DbRichEdit* skr_ = nullptr;
    DbCheckBox* chk_ = nullptr;
    DbCheckBox* hsdj_ = nullptr;
    DbCheckBox* dygs_ = nullptr;
    DbDatePicker* kp_ = nullptr;
    DbLookupComboBox* DBLookupComboBox1_ = nullptr;
    DbLookupComboBox* DBLookupComboBox2_ = nullptr;
    QButtonGroup* mmxz_ = nullptr;
    QMenu* PopupMenu1_ = nullptr;
    QMenu* PopupMenu3_ = nullptr;
    BackupActions* backupActions_ = nullptr;
    QProgressBar* pgb_ = nullptr;
    QLabel* folderLabel_ = nullptr;
    DatabaseCheckStatus* dbCheckStatus_ = nullptr;
    ChangeFeed* changeFeed_ = nullptr;
    qint64 listsHeardOn_ = 0; // the change feed's link when the open lists were last read
    quint64 linesReads_ = 0;  // times the current invoice's lines were read or emptied
    quint64 linesReadsAtPress_ = 0;
    bool linesWanted_ = false; // a reading of the lines waits for the event at hand to end
    QTimer* Timer1_ = nullptr;
    NotesPrompt notesPrompt_;
    PrintStaging staging_;
    InvoicePrintCommands* printCommands_ = nullptr;
    QMenu* PopupMenu2_ = nullptr;
    bool shown_ = false;
    bool loggedIn_ = false;
};
